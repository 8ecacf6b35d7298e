#include "store/DemoData.h"

#include "store/MailStore.h"

namespace solvane {

void DemoData::fill(MailStore &store)
{
    Q_UNUSED(store);
}

} // namespace solvane

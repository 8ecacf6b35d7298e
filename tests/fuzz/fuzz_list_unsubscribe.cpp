// List-Unsubscribe header values, with and without one-click.
#include "FuzzTarget.h"

#include "model/UnsubscribeMethod.h"

using namespace solvane;

SOLVANE_FUZZ_TARGET(list_unsubscribe)
{
    fuzz::InputReader reader(input);
    const bool oneClick = reader.byte() & 1;
    const std::optional<UnsubscribeMethod> m = UnsubscribeMethod::fromHeader(QString::fromUtf8(reader.rest()), oneClick);
    if (m && !m->oneClickURL && !m->mailto && !m->webURL)
        __builtin_trap();  // a method with no target would offer a button that does nothing
    if (m && m->oneClickURL && m->oneClickURL->scheme() != QLatin1String("https"))
        __builtin_trap();  // one-click POSTs go over https only
}

/*
 * Builds message-only toasts, each with its own new id.
 */
#include "app/Toast.h"

namespace solvane {

Toast Toast::text(const QString &message)
{
    Toast toast;
    toast.message = message;
    return toast;
}

} // namespace solvane

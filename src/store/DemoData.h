#pragma once

namespace solvane {

class MailStore;

// The made-up accounts and mail of demo mode.
namespace DemoData {

// Fills a demo store's accounts and lists. Touches no disk and creates no session.
// For now it fills nothing: the demo mail comes with the message actions.
void fill(MailStore &store);

} // namespace DemoData

} // namespace solvane

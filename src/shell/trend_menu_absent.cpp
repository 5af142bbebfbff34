#include "shell/trend_menu.h"

namespace orvo::shell {

// This build has no Qt Charts: no trend window and no menu item.
void addTrendWindow(TForm1&) {}

}  // namespace orvo::shell

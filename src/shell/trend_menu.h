#pragma once

// The position trend's place in the main window: a window fed by the position polling, and a
// menu item beside the traffic window's that shows it, offered to every user. A build without
// Qt Charts (see CMakeLists.txt) has neither, and this does nothing there.

namespace orvo::shell {

class TForm1;

// Made with the window, after its pages and before its texts are applied.
void addTrendWindow(TForm1& window);

}  // namespace orvo::shell

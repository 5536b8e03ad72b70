// The self-closing one-line toast through which every feature tells the player about
// failures and short confirmations. Show() is fire-and-forget; each toast is recorded in
// the Application's ToastHistory and written to the log. Main thread only.
#pragma once

#include <string>

class UIToastPopup {
public:
    static void Show(std::string message);
};

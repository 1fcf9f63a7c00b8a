#pragma once

#include <string>

namespace eng {

// Shows an error message box with only an OK button and returns once it is closed; when no
// display can show it, the caption and the text go to standard error instead. Texts are UTF-8.
void ShowMessageBox(const std::string& caption, const std::string& text);

}  // namespace eng

// memo/texts.h: NOTEWELL's own texts, written in content/memo/texts and built into the program.
#pragma once

#include "textkit/strings.h"

namespace memo {

textkit::TextList HelpText();        // F1: the help viewer's text
textkit::TextList AboutText();       // F9; its line after the product's name gives the version
textkit::TextList NoticeText();      // the start-up notice
textkit::TextList TextEntryHelp();   // F1 in a number field
textkit::TextList LoadSaveHelp();    // F1 in the file dialog
textkit::TextList LoadMemoHelp();    // F1 in the template picker

}  // namespace memo

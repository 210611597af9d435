#pragma once
// Texts a window sets in code, kept with their source so that they follow a change of language
// (QEvent::LanguageChange) like the texts of its .ui file.

class QAction;
class QObject;

namespace ui {

// Sets the action's text from `source` in `context`, and keeps both on the action.
QAction* Tr(QAction* action, const char* context, const char* source);
// Sets again, in the language now in use, the text of every action under `root` set by Tr.
void RetranslateActions(QObject* root);

} // namespace ui

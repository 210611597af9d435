#pragma once
// Texts a window sets in code, kept with their source so that they follow a change of language
// (QEvent::LanguageChange) like the texts of its .ui file.

class QAction;
class QObject;

namespace ui {

// Sets the action's text from `source` in `context`, and keeps both on the action.
QAction* Tr(QAction* action, const char* context, const char* source);
// Sets the object's `property` (text, placeholderText, windowTitle, suffix …) from `source`
// in `context`, and keeps them on the object.
template <typename T>
T* Tr(T* object, const char* property, const char* context, const char* source);
void TrProperty(QObject* object, const char* property, const char* context, const char* source);
// Sets again, in the language now in use, every text set by Tr on `root` and the objects
// under it.
void Retranslate(QObject* root);

template <typename T>
T* Tr(T* object, const char* property, const char* context, const char* source)
{
    TrProperty(object, property, context, source);
    return object;
}

} // namespace ui

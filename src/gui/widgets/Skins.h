#pragma once
#include <QString>

namespace ui {
struct SkinInfo {
    int value;            // stored under Main/Skin
    const char* action;   // menu item objectName
    const char* name;     // skin name
    const char* resource; // style sheet
};
// The five skins, in menu order.
const SkinInfo* Skins();
constexpr int SkinCount = 5;
// Applies a skin by name to every window of the application; false for an unknown name.
bool SetSkin(const QString& name);
QString CurrentSkin();
} // namespace ui

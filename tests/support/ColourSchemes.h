/*
 * Turns short tables of colour role and "#rrggbb" text into ready QPalette values, built anew on
 * each call with no shared state.
 */
#pragma once

#include <QColor>
#include <QPalette>

#include <initializer_list>
#include <utility>

namespace tiklar::testing {

// The palettes that Qt's GTK 3 platform theme gives for Adwaita and for
// Adwaita:dark: a light and a dark desktop as users meet them.
inline QPalette
SchemePalette(std::initializer_list<std::pair<QPalette::ColorRole, const char*>> roles) {
    // Roles absent from the list, such as Mid or Link, keep what a default-constructed QPalette
    // gives them.
    QPalette palette;
    // With no colour group named, setColor fills Active, Inactive and Disabled alike, so disabled
    // text looks like enabled text. A role listed twice keeps its last colour.
    for (const auto& [role, colour] : roles)
        palette.setColor(role, QColor(QString::fromLatin1(colour)));
    return palette;
}

inline QPalette LightScheme() {
    return SchemePalette({{QPalette::WindowText, "#000000"},
                          {QPalette::Button, "#efefef"},
                          {QPalette::Light, "#ffffff"},
                          {QPalette::Dark, "#9f9f9f"},
                          {QPalette::Text, "#000000"},
                          {QPalette::ButtonText, "#000000"},
                          {QPalette::Base, "#ffffff"},
                          {QPalette::Window, "#efefef"},
                          {QPalette::Shadow, "#767676"},
                          {QPalette::Highlight, "#308cc6"},
                          {QPalette::HighlightedText, "#ffffff"}});
}

// Sets the same eleven roles as LightScheme; a role added to only one would leave the other at its
// default. Base (#242424) is darker than Window (#323232), while in the light scheme it is
// lighter.
inline QPalette DarkScheme() {
    return SchemePalette({{QPalette::WindowText, "#f0f0f0"},
                          {QPalette::Button, "#323232"},
                          {QPalette::Light, "#4b4b4b"},
                          {QPalette::Dark, "#212121"},
                          {QPalette::Text, "#f0f0f0"},
                          {QPalette::ButtonText, "#f0f0f0"},
                          {QPalette::Base, "#242424"},
                          {QPalette::Window, "#323232"},
                          {QPalette::Shadow, "#191919"},
                          {QPalette::Highlight, "#308cc6"},
                          {QPalette::HighlightedText, "#f0f0f0"}});
}

} // namespace tiklar::testing

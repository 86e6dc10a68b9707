// The realm's two web files: index.html, a static page (no script, nothing
// loaded from anywhere else), and realm.json, the same data for sites that
// draw their own page.
#pragma once

#include <string>

#include "web/realm.h"

namespace web {

inline constexpr const char* kPageFile = "index.html";
inline constexpr const char* kJsonFile = "realm.json";

// Returns index.html for `realm`.
std::string realm_html(const Realm& realm);

// Returns realm.json for `realm`.
std::string realm_json(const Realm& realm);

// Returns the page's style sheet.
const char* page_style();

}  // namespace web

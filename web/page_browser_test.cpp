// The realm's page as a visitor sees it, rendered by headless Chromium (the
// distribution's package) at a phone's width and a desktop's: every character's
// name shows as text, hostile names are only text, nothing loads from outside
// the web directory, and nothing is wider than a phone's screen, even with the
// text at 200 %. Screenshots of each view are left in the build folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "data/test_support.h"
#include "tests/support/devtools.h"
#include "web/publish.h"
#include "web/realm_fixture.h"

namespace {

using test_support::GameDir;

// Screenshots and the browser log go here, under the build tree, so that they outlive the test's
// game directory.
const std::string kArtefacts = std::string(ORVEK_BINARY_DIR) + "/web/screenshots";

// One way of looking at the page.
struct View {
  const char* name;  // of the screenshot: realm-<name>.png
  int width;
  int height;
  bool mobile;
  const char* scheme;  // prefers-color-scheme
  // The fixed-width font is scaled from this at 13/16 (see setFontSizes below), and the page's
  // root font size must then equal it.
  int font_px;         // the browser's text size (16 is 100 %)
};

// Each view gets a fresh navigation in the same tab. The last view doubles the text size at phone
// width, to check that larger text still fits the screen.
const View kViews[] = {
    {"360", 360, 780, true, "light", 16},
    {"1280", 1280, 900, false, "light", 16},
    {"360-dark", 360, 780, true, "dark", 16},
    {"1280-dark", 1280, 900, false, "dark", 16},
    {"360-text200", 360, 780, true, "light", 32},
};

// What the page tells about itself, as JSON: its text, how wide it is, its
// script elements, and the worst contrast of a coloured text on its background.
const char* kInspect = R"js(JSON.stringify((() => {
  const rgb = s => (s.match(/[\d.]+/g) || []).slice(0, 3).map(Number);
  const lum = c => { const v = c.map(x => { x /= 255; return x <= 0.03928 ? x / 12.92 : Math.pow((x + 0.055) / 1.055, 2.4); });
                     return 0.2126 * v[0] + 0.7152 * v[1] + 0.0722 * v[2]; };
  const ratio = (a, b) => { const [x, y] = [lum(a), lum(b)].sort((p, q) => q - p); return (x + 0.05) / (y + 0.05); };
  const background = el => { for (; el; el = el.parentElement) { const c = getComputedStyle(el).backgroundColor;
                                if (!c.startsWith('rgba(0, 0, 0, 0)') && c !== 'transparent') return rgb(c); }
                              return [255, 255, 255]; };
  let worst = 99, worstText = '';
  for (const el of document.querySelectorAll('body *')) {
    if (!el.textContent.trim() || el.children.length) continue;
    const r = ratio(rgb(getComputedStyle(el).color), background(el));
    if (r < worst) { worst = r; worstText = el.textContent.trim().slice(0, 40); }
  }
  return { text: document.body.innerText, scrollWidth: document.documentElement.scrollWidth,
           innerWidth: window.innerWidth, scripts: document.querySelectorAll('script').length,
           background: getComputedStyle(document.body).backgroundColor,
           rootFont: getComputedStyle(document.documentElement).fontSize,
           worstContrast: worst, worstText: worstText };
})()))js";

class PageInBrowser : public ::testing::Test {
 protected:
  void SetUp() override {
    chromium_ = devtools::find_chromium();
    // Skipping inside SetUp skips the test body too, so machines without Chromium pass.
    if (chromium_.empty()) GTEST_SKIP() << "chromium is not installed (apt-get install chromium)";
    std::filesystem::create_directories(kArtefacts);
    web_fixture::write_realm("site");
    // The directory is made before publishing, because publish_realm fails on a missing web
    // directory rather than create it.
    std::filesystem::create_directory("site");
    std::ostringstream err;
    ASSERT_EQ(web::publish_realm(web_fixture::date(), "test", err), web::Published::written)
        << err.str();
    site_ = std::filesystem::canonical("site").string();
  }

  std::string chromium_;
  GameDir dir;
  std::string site_;
};

TEST_F(PageInBrowser, AVisitorSeesTheRealmAtEveryWidth) {
  // The profile sits in the game directory, so each run starts with an empty browser profile.
  devtools::Browser browser(chromium_, dir.path().string() + "/profile",
                            kArtefacts + "/chromium.log");
  ASSERT_EQ(browser.error(), "");
  test_json::Value target = browser.call("Target.createTarget", R"({"url":"about:blank"})");
  ASSERT_EQ(browser.error(), "") << "see " << kArtefacts << "/chromium.log";
  // Flatten mode gives a session id that later calls pass as their third argument to address this
  // tab.
  test_json::Value attached = browser.call(
      "Target.attachToTarget",
      "{\"targetId\":" + devtools::quoted(target["targetId"].text) + ",\"flatten\":true}");
  const std::string page = attached["sessionId"].text;
  ASSERT_FALSE(page.empty()) << browser.error();
  // Page events (loadEventFired) and Network events (requestWillBeSent) are read below, and they
  // arrive only after their domains are enabled.
  for (const char* domain : {"Page.enable", "Network.enable", "Runtime.enable"}) {
    browser.call(domain, "{}", page);
    ASSERT_EQ(browser.error(), "");
  }
  const std::string url = "file://" + site_ + "/index.html";

  for (const View& view : kViews) {
    SCOPED_TRACE(view.name);
    browser.call("Emulation.setDeviceMetricsOverride",
                 "{\"width\":" + std::to_string(view.width) + ",\"height\":" +
                     std::to_string(view.height) + ",\"deviceScaleFactor\":1,\"mobile\":" +
                     (view.mobile ? "true" : "false") + "}",
                 page);
    browser.call("Emulation.setEmulatedMedia",
                 std::string("{\"features\":[{\"name\":\"prefers-color-scheme\",\"value\":\"") +
                     view.scheme + "\"}]}",
                 page);
    // Example: 16px standard gives 13px fixed; the text200 view's 32px gives 26px.
    browser.call("Page.setFontSizes",
                 "{\"fontSizes\":{\"standard\":" + std::to_string(view.font_px) +
                     ",\"fixed\":" + std::to_string(view.font_px * 13 / 16) + "}}",
                 page);
    ASSERT_EQ(browser.error(), "");
    // Only events after this index belong to this view's navigation, so the wait and the request
    // checks ignore earlier views.
    const size_t events_before = browser.events().size();
    browser.call("Page.navigate", "{\"url\":" + devtools::quoted(url) + "}", page);
    ASSERT_EQ(browser.error(), "");
    ASSERT_TRUE(browser.wait_event("Page.loadEventFired", page, events_before)) << "the page never loaded";

    test_json::Value inspected = browser.call(
        "Runtime.evaluate", "{\"expression\":" + devtools::quoted(kInspect) + ",\"returnByValue\":true}",
        page);
    ASSERT_EQ(browser.error(), "");
    test_json::Value seen;
    // JSON.stringify made the result a string, so the value is parsed a second time to reach its
    // fields.
    ASSERT_TRUE(test_json::parse(inspected["result"]["value"].text, seen))
        << inspected["result"]["value"].text;
    const std::string& text = seen["text"].text;
    for (const web_fixture::Character& c : web_fixture::characters()) {
      // The boxed name is stored in CP437, and the page shows its UTF-8 form, so that form is what
      // is searched for.
      std::string name = c.name == web_fixture::kBoxed ? web_fixture::kBoxedUtf8 : c.name;
      EXPECT_NE(text.find(name), std::string::npos) << "not shown: " << name << "\n" << text;
    }
    // The BBS name with <, > and & must appear literally, not be read as markup.
    EXPECT_NE(text.find("The <Dragon's> Lair & Grill"), std::string::npos);
    // Any script element would mean a name was turned into markup.
    EXPECT_EQ(seen["scripts"].num, 0) << "a name became an element";
    EXPECT_EQ(seen["rootFont"].text, std::to_string(view.font_px) + "px");
    // A phone widens its layout to content that does not fit, so the page is
    // measured against the screen, not against the window it was given.
    if (view.mobile) {
      // Only phone views are measured, because a desktop window may scroll sideways without harm.
      EXPECT_LE(seen["scrollWidth"].num, view.width) << "the page scrolls sideways";
      EXPECT_LE(seen["innerWidth"].num, view.width) << "the page is wider than the screen";
    }
    // The worst ratio over all leaf text elements, computed by the relative-luminance formula in
    // kInspect, must reach 4.5.
    EXPECT_GE(seen["worstContrast"].num, 4.5) << "hard to read: " << seen["worstText"].text;
    // Each expected colour is the --bg that the stylesheet sets for the scheme.
    EXPECT_EQ(seen["background"].text,
              std::string(view.scheme) == "dark" ? "rgb(21, 23, 27)" : "rgb(251, 250, 246)");

    std::vector<std::string> requests;
    for (size_t i = events_before; i < browser.events().size(); ++i) {
      const test_json::Value& e = browser.events()[i];
      EXPECT_NE(e["method"].text, "Page.javascriptDialogOpening") << "a script ran";
      if (e["method"].text == "Network.requestWillBeSent") {
        const std::string& requested = e["params"]["request"]["url"].text;
        requests.push_back(requested);
        EXPECT_TRUE(requested.starts_with("file://" + site_ + "/") || requested.starts_with("data:"))
            << "a request outside the web directory: " << requested;
      }
    }

    // Beyond the prefix check, the page's own URL must be the only request made: no style sheets,
    // images or fonts.
    EXPECT_EQ(requests, std::vector<std::string>{url}) << "the page alone is loaded";

    test_json::Value metrics = browser.call("Page.getLayoutMetrics", "{}", page);
    // The full content height lets the screenshot cover the whole page, not just the viewport; the
    // cast to int truncates it.
    const double height = metrics["cssContentSize"]["height"].num;
    test_json::Value shot = browser.call(
        "Page.captureScreenshot",
        "{\"format\":\"png\",\"captureBeyondViewport\":true,\"clip\":{\"x\":0,\"y\":0,\"width\":" +
            std::to_string(view.width) + ",\"height\":" + std::to_string(static_cast<int>(height)) +
            ",\"scale\":1}}",
        page);
    ASSERT_EQ(browser.error(), "");
    const std::string png = devtools::base64_decode(shot["data"].text);
    // Bytes 1 to 3 of a PNG file's signature read "PNG".
    ASSERT_EQ(png.substr(1, 3), "PNG");
    std::ofstream(kArtefacts + "/realm-" + view.name + ".png", std::ios::binary) << png;
  }
}

}  // namespace

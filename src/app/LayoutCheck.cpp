/*
 * Boots a headless game on a scratch save and walks its scene table, laying out each panel and
 * hidden page alone at a set of window sizes to find misplaced controls and texts. Main prints
 * what Run gathers; Run hands each loaded scene to CheckLoadedScene, which opens one view at a
 * time, asks CheckView for its faults and merges equal ones into a Result. The active flags of the
 * scene's objects are the shared state: they are recorded before the first view opens and put back
 * after every view, so each view starts from the same scene.
 */
#include "app/LayoutCheck.h"

#include <algorithm>
#include <exception>
#include <map>
#include <ostream>
#include <tuple>
#include <unordered_map>

#include "app/Game.h"
#include "app/ScratchSave.h"
#include "platform/ads/BannerStrip.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiLayout.h"

namespace hw {

namespace {

// Canvas units a rectangle may stray by before it counts (rounding of anchors and sizes).
constexpr float Slack = 0.5f;
// Frames each scene runs before its panels are opened: long enough for every Start to fill
// its labels, short enough that nothing of the scene's own timing has begun.
constexpr int SettleFrames = 3;

// Counts the scope itself as under it, so a control or text placed directly on a panel is checked
// with that panel.
bool IsUnder(const SceneObject& o, const SceneObject& scope) {
    for (const SceneObject* p = &o; p; p = p->parent())
        if (p == &scope) return true;
    return false;
}

// Strict, unlike IsUnder: the walk starts at the parent, so an object is not its own ancestor and
// the overlap test compares for the same object separately.
bool IsAncestor(const SceneObject& a, const SceneObject& b) {
    for (const SceneObject* p = b.parent(); p; p = p->parent())
        if (p == &a) return true;
    return false;
}

// The path below the scene root, as scripts name objects.
std::string PathOf(const SceneObject& o) { return o.Path(); }

// The rectangle is in canvas units; scale is what CheckView divides the window's pixels by to
// compare the two. The control pointer is borrowed from the scene.
struct Control {
    const Selectable* control = nullptr;
    UiRect rect;
    float scale = 1;
};

// Every control the player can reach under `scope`, where it shows: the graphic on its object
// that catches clicks (a control's own rectangle is only its default), else its own.
std::vector<Control> ControlsIn(const std::vector<UiDrawItem>& items, const SceneObject& scope) {
    std::vector<Control> out;
    std::unordered_map<const SceneObject*, size_t> graphicOf;
    for (const UiDrawItem& item : items) {
        const SceneObject* o = item.widget->gameObject();
        if (!o || !IsUnder(*o, scope)) continue;
        auto* s = dynamic_cast<const Selectable*>(item.widget);
        if (!s) continue;
        Control c{s, item.rect, item.scale};
        // The first matching graphic in draw-list order wins. Another Selectable on the same
        // object is passed over, since it is a control in its own right and gets its own entry.
        for (const UiDrawItem& g : items)
            if (g.widget != item.widget && g.widget->gameObject() == o && g.widget->raycastTarget &&
                !dynamic_cast<const Selectable*>(g.widget)) {
                c.rect = g.rect;
                break;
            }
        out.push_back(c);
    }
    return out;
}

// The shared area must exceed Slack on both axes. Spans 0..100 and 99.6..200 share 0.4 and merely
// touch; 0..100 and 99..200 share 1 and count, if the other axis does too.
bool Overlap(const UiRect& a, const UiRect& b) {
    return std::min(a.max.x, b.max.x) - std::max(a.min.x, b.min.x) > Slack &&
           std::min(a.max.y, b.max.y) - std::max(a.min.y, b.min.y) > Slack;
}

// What the check opens in a scene: each child of a root canvas alone (a panel), and inside
// each panel every object that starts hidden (a page, a dialog), with the panel around it.
struct View {
    SceneObject* panel = nullptr;
    SceneObject* scope = nullptr;  // the panel itself, or the page opened inside it
};

void HiddenInside(SceneObject& o, SceneObject& panel, std::vector<View>& out) {
    for (int i = 0; i < o.childCount(); ++i) {
        SceneObject* c = o.GetChild(i);
        // A hidden object with neither children nor widgets has nothing to show, so it gets no
        // view.
        if (!c->activeSelf() && c->childCount() + static_cast<int>(c->GetComponents<Widget>().size()) > 0)
            out.push_back({&panel, c});
        // Goes into hidden and visible children alike, so a dialog hidden inside a hidden page
        // gets a view of its own.
        HiddenInside(*c, panel, out);
    }
}

std::vector<SceneObject*> RootCanvases(const Scene& scene) {
    std::vector<SceneObject*> out;
    for (const auto& root : scene.Roots())
        root->Visit([&](SceneObject& o) {
            // A canvas nested under another at any depth is left out: it is reached through the
            // outer canvas's panels.
            if (o.GetComponent<Canvas>() && !(o.parent() && [&] {
                    for (SceneObject* p = o.parent(); p; p = p->parent())
                        if (p->GetComponent<Canvas>()) return true;
                    return false;
                }()))
                out.push_back(&o);
        });
    return out;
}

// Remembers the own active flag of everything under the canvases and puts it back.
class ActiveFlags {
public:
    // Must be built before the first Open, while the flags are still the scene's own.
    explicit ActiveFlags(const std::vector<SceneObject*>& roots) {
        for (SceneObject* r : roots)
            r->Visit([&](SceneObject& o) { flags.emplace_back(Ref<SceneObject>(&o), o.activeSelf()); });
    }
    void Restore() {
        // An object destroyed since the snapshot is skipped, and SetActive is called only where
        // the flag really changed.
        for (auto& [o, on] : flags)
            if (SceneObject* p = o.Get(); p && p->activeSelf() != on) p->SetActive(on);
    }

private:
    std::vector<std::pair<Ref<SceneObject>, bool>> flags;
};

// Shows `view` alone: its canvas and panel on, the panel's sibling panels off, every object
// from the panel down to the opened page on.
void Open(const View& view, SceneObject& canvas) {
    // Open only adds to what is on inside the panel and never closes an earlier page there, so the
    // caller must restore the flags between two views.
    if (!canvas.activeSelf()) canvas.SetActive(true);
    for (int i = 0; i < canvas.childCount(); ++i) {
        SceneObject* c = canvas.GetChild(i);
        if (c != view.panel && c->activeSelf()) c->SetActive(false);
    }
    std::vector<SceneObject*> chain;
    // Collected from the page upwards, then switched on in reverse, so that outer objects come on
    // before the ones inside them. The canvas is left out as it is already on.
    for (SceneObject* o = view.scope; o && o != &canvas; o = o->parent()) chain.push_back(o);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        if (!(*it)->activeSelf()) (*it)->SetActive(true);
}

std::string SafeName(const LayoutCheck::WindowSize& size, bool banner) {
    return size.Name() + (banner ? " with banner" : "");
}

}  // namespace

const std::vector<LayoutCheck::WindowSize>& LayoutCheck::Sizes() {
    static const std::vector<WindowSize> sizes{
        {800, 600},  {1024, 768},  {1600, 1200},  // 4:3
        {1280, 800}, {1680, 1050}, {1920, 1200},  // 16:10
        {1280, 720}, {1920, 1080}, {2560, 1440},  // 16:9
        {1920, 810}, {2560, 1080},                // 21:9
    };
    return sizes;
}

// The strip is a share of the window's height, not pixels. The larger of the two banner shares is
// taken, so a layout that clears it clears either banner.
UiSafeArea LayoutCheck::BannerStrip() {
    UiSafeArea strip;
    strip.bottom = std::max(BannerHeightShare(AdSize::Smart()), BannerHeightShare(AdSize::FullBanner()));
    return strip;
}

std::string LayoutCheck::Finding::Line() const {
    std::string at;
    for (const auto& s : sizes) at += (at.empty() ? "" : ", ") + s;
    return scene + ": panel " + panel + ": " + widget + " " + what + " (at " + at + ")";
}

// The whole engine is laid out for the given size through a local UiLayout, then only what lies
// under the scope is judged. Each fault carries the widget's path, so equal faults from different
// sizes can be matched by the caller.
std::vector<LayoutCheck::Fault> LayoutCheck::CheckView(const Engine& engine, const SceneObject& scope, Vec2 size,
                                                       const UiSafeArea& safe, const UiDrawBuilder& text) {
    UiLayout layout;
    layout.screenSize = size;
    layout.safeArea = safe;
    const std::vector<UiDrawItem> items = layout.DrawList(engine);
    std::vector<Fault> faults;

    const std::vector<Control> controls = ControlsIn(items, scope);
    for (const Control& c : controls) {
        // The window in canvas units, with y growing upwards: 1280 pixels at scale 2 are 640 units
        // wide.
        const UiRect window{{0, 0}, {size.x / c.scale, size.y / c.scale}};
        const UiSafeArea s = safe.Clamped();
        const std::string who = PathOf(*c.control->gameObject());
        if (c.rect.min.x < window.min.x - Slack) faults.push_back({who, "is cut off by the window's left edge"});
        if (c.rect.max.x > window.max.x + Slack) faults.push_back({who, "is cut off by the window's right edge"});
        if (c.rect.max.y > window.max.y + Slack) faults.push_back({who, "is cut off by the window's top edge"});
        // A control past the bottom edge is reported for that alone, not for the strip as well.
        // With a window 600 units high and a bottom share of 0.1, the strip fault begins below
        // 59.5.
        if (c.rect.min.y < window.min.y - Slack)
            faults.push_back({who, "is cut off by the window's bottom edge"});
        else if (s.bottom > 0 && c.rect.min.y < window.max.y * s.bottom - Slack)
            faults.push_back({who, "is under the banner strip"});
        // The last condition keeps a control already reported as cut off at the top from being
        // reported twice.
        if (s.top > 0 && c.rect.max.y > window.max.y * (1 - s.top) + Slack && c.rect.max.y <= window.max.y + Slack)
            faults.push_back({who, "is under the banner strip at the top"});
    }
    // Starting j after i visits each pair once, so an overlap is told from one side only, under
    // the control that comes first in the draw list.
    for (size_t i = 0; i < controls.size(); ++i)
        for (size_t j = i + 1; j < controls.size(); ++j) {
            const SceneObject& a = *controls[i].control->gameObject();
            const SceneObject& b = *controls[j].control->gameObject();
            // A control inside another (a toggle on its row) is one thing to the player.
            if (&a == &b || IsAncestor(a, b) || IsAncestor(b, a)) continue;
            if (Overlap(controls[i].rect, controls[j].rect)) faults.push_back({PathOf(a), "overlaps " + PathOf(b)});
        }

    for (const UiDrawItem& item : items) {
        auto* t = dynamic_cast<const Text*>(item.widget);
        // Text that draws nothing cannot overflow visibly: empty, fully transparent or without a
        // font size.
        if (!t || t->text.empty() || t->color.a <= 0 || t->fontSize <= 0) continue;
        if (!IsUnder(*t->gameObject(), scope)) continue;
        const bool bold = t->fontStyle == FontStyle::Bold || t->fontStyle == FontStyle::BoldAndItalic;
        // Measured in canvas units: the font scales with the canvas.
        const float font = static_cast<float>(t->fontSize);
        std::vector<std::string> lines = text.WrapLines(t->text, font, item.rect.width(), bold);
        float widest = 0;
        for (const auto& l : lines) widest = std::max(widest, text.TextWidth(l, font, bold));
        // The first line takes the bare font size and each further one adds font times
        // LineSpacing, as there is no gap below the last line. A single line at size 20 is
        // therefore exactly 20 tall.
        const float tall =
            font * (UiDrawBuilder::LineSpacing * static_cast<float>(lines.size()) - (UiDrawBuilder::LineSpacing - 1));
        // One unit of overrun is allowed on each axis: a box 100 wide accepts a line of 101.
        if (widest > item.rect.width() + 1 || tall > item.rect.height() + 1) {
            // Long texts are cut to 37 characters plus three dots, so the quoted part stays within
            // 40.
            std::string shown = t->text.size() > 40 ? t->text.substr(0, 37) + "..." : t->text;
            faults.push_back({PathOf(*t->gameObject()), "text \"" + shown + "\" does not fit its box at font size " +
                                                            std::to_string(t->fontSize)});
        }
    }
    return faults;
}

void LayoutCheck::CheckLoadedScene(Game& game, const UiDrawBuilder& text, Result& into) {
    Engine& e = game.engine();
    Scene* scene = e.scenes().ActiveScene();
    // With no active scene nothing is added, neither a view nor a finding.
    if (!scene) return;
    const std::string sceneName = scene->name;
    std::vector<SceneObject*> canvases = RootCanvases(*scene);
    ActiveFlags flags(canvases);
    // Findings in the order first met, each with every size it shows at.
    std::map<std::tuple<std::string, std::string, std::string>, size_t> seen;
    for (SceneObject* canvas : canvases) {
        std::vector<View> views;
        for (int i = 0; i < canvas->childCount(); ++i) {
            SceneObject* panel = canvas->GetChild(i);
            // All views of a canvas are listed before any is opened, because HiddenInside reads
            // the active flags that Open changes.
            views.push_back({panel, panel});
            HiddenInside(*panel, *panel, views);
        }
        for (const View& v : views) {
            Open(v, *canvas);
            ++into.views;
            const std::string panelName = v.scope == v.panel ? PathOf(*v.panel) : PathOf(*v.scope);
            for (const WindowSize& size : Sizes())
                for (bool banner : {false, true}) {
                    UiSafeArea safe = banner ? BannerStrip() : UiSafeArea{};
                    for (const Fault& f :
                         CheckView(e, *v.scope, {static_cast<float>(size.width), static_cast<float>(size.height)}, safe,
                                   text)) {
                        auto key = std::make_tuple(panelName, f.widget, f.what);
                        auto it = seen.find(key);
                        // The map holds an index into the findings rather than a pointer, as the
                        // vector may move its elements when it grows. The index is taken before
                        // push_back, so it is the new finding's place. The map lasts for one call,
                        // so another scene starts its own findings.
                        if (it == seen.end()) {
                            it = seen.emplace(key, into.findings.size()).first;
                            into.findings.push_back({sceneName, panelName, f.widget, f.what, {}});
                        }
                        into.findings[it->second].sizes.push_back(SafeName(size, banner));
                    }
                }
            // Done once per view, after all its sizes with and without the banner; a page left
            // open would show up in the next view.
            flags.Restore();
        }
    }
}

// The scratch save is declared outside the try block, so it outlives the game that writes to it.
LayoutCheck::Result LayoutCheck::Run(const std::string& assetsDir, UiDrawBuilder::Measure measure) {
    Result result;
    ScratchSave save("haulway-layoutcheck");
    AppOptions options;
    options.headless = true;
    options.assetsDir = assetsDir;
    if (!save.path.empty()) options.dataDir = save.path;
    const UiDrawBuilder text(std::move(measure));
    try {
        Game game(options);
        game.Boot();
        const int count = static_cast<int>(game.engine().scenes().Table().size());
        for (int index = 0; index < count; ++index) {
            // Boot has already loaded scene 0, so only later ones are loaded here. A scene that
            // fails ends the loop, but the findings so far are kept and the game is still shut
            // down.
            if (index > 0 && !game.engine().scenes().LoadScene(index)) {
                result.error = "scene " + std::to_string(index) + " cannot be loaded";
                break;
            }
            // Frames run only here, not while panels are being opened, so the scene stands still
            // during its check.
            for (int f = 0; f < SettleFrames; ++f) game.Frame();
            CheckLoadedScene(game, text, result);
        }
        game.Shutdown();
    } catch (const std::exception& err) {
        // The result lives outside the try block, so findings made before the exception are
        // returned along with the error.
        result.error = std::string("the game cannot boot: ") + err.what();
    }
    return result;
}

// Findings are printed even when the check broke off. The exit code is 1 for an error or for any
// finding.
int LayoutCheck::Main(const std::string& assetsDir, UiDrawBuilder::Measure measure, std::ostream& out) {
    Result r = Run(assetsDir, std::move(measure));
    for (const auto& f : r.findings) out << f.Line() << "\n";
    if (!r.error.empty()) {
        out << "layout not checked: " << r.error << "\n";
        return 1;
    }
    // Past the error branch ok() depends on the findings alone. A clean run over 12 views begins
    // "layout ok: 12 panels at 11 window sizes".
    out << "layout " << (r.ok() ? "ok" : "broken") << ": " << r.views << " panels at " << Sizes().size()
        << " window sizes, with and without the banner strip";
    if (!r.ok()) out << ", " << r.findings.size() << " problems";
    out << "\n";
    return r.ok() ? 0 : 1;
}

}  // namespace hw

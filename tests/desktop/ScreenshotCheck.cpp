// Checks a screenshot of the game window for what a broken frame would lack, without
// comparing it pixel by pixel with a stored picture (fonts and drivers differ):
//
//   screenshot_check FILE.png [checks...]
//     --varied                 the whole frame is not blank or one colour
//     --color X0,Y0,X1,Y1=RRGGBB[~TOL]
//                              the region's median colour is within TOL (default 40) of RRGGBB
//                              on every channel (the sky at the top of a level)
//     --drawn X0,Y0,X1,Y1      the region holds a drawing, not one flat colour (the speedometer)
//     --text X0,Y0,X1,Y1[=N]   the region has at least N (default 60) small high-contrast edges,
//                              as lines of text do
//     --differs OTHER.png[~D]  the mean difference from OTHER is at least D (default 2.0) levels
//                              of 255: another panel, another quality level
//     --same OTHER.png[~D]     the mean difference from OTHER is below D (default 2.0)
//     --flat X0,Y0,X1,Y1[~S]   the region's brightness varies by less than S (default 6) levels
//                              (standard deviation): a lit flat surface with no shadow stripes
//     --apart A/B[~D]          the median brightness of region A and of region B differ by at
//                              least D (default 20) levels: sky and ground at the horizon
//     --soft X0,Y0,X1,Y1[~F]   where the brightness steps sharply across a pixel (two pixels
//                              each side, across or down), at least a share F (default 0.05) of
//                              those pixels has a colour in between: edges anti-aliased, not
//                              stair-stepped
//     --unbroken X,Y0,Y1[~T]   every pixel down the column X from Y0 to Y1 is grey (its channels
//                              within T, default 40, of each other): a road with no hairline
//                              of grass across it
//     --road X,Y/X,Y/...[~T]   every pixel on the line through the points is grey (within T,
//                              default 40): the road runs on unbroken along its way across
//                              the screen, through bends and over hills
//     --no-band X0,Y0,X1,Y1[~S/N]
//                              no N (default 16) rows in a row in the region are each one flat
//                              colour (brightness across the row within S, default 5 levels):
//                              land and hills up to the horizon, no blank band where the world ends
//     --bright X0,Y0,X1,Y1=LO-HI
//                              the region's median brightness lies between LO and HI levels: a
//                              dusk level reads as dusk, its road still readable
//     --spot X0,Y0,X1,Y1=RRGGBB[~TOL][/N]
//                              at least N (default 40) pixels of the region lie within TOL
//                              (default 40) of RRGGBB on every channel: a car of that colour in view
//
// Regions are fractions of the width and height from the top-left corner (0,0 to 1,1).
// Every check prints its measure; exit 0 when all passed, 1 when one failed, 2 on bad use.
#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

struct Image {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;

    const unsigned char* At(int x, int y) const { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
    int Luma(int x, int y) const {
        const unsigned char* p = At(x, y);
        return (p[0] * 299 + p[1] * 587 + p[2] * 114) / 1000;
    }
};

struct Region {
    int x0, y0, x1, y1;
    int Pixels() const { return (x1 - x0) * (y1 - y0); }
};

bool Load(const std::string& path, Image& out) {
    int channels = 0;
    std::unique_ptr<unsigned char, void (*)(void*)> data(stbi_load(path.c_str(), &out.width, &out.height, &channels, 3),
                                                         stbi_image_free);
    if (!data) {
        std::fprintf(stderr, "screenshot_check: cannot read %s: %s\n", path.c_str(), stbi_failure_reason());
        return false;
    }
    out.rgb.assign(data.get(), data.get() + static_cast<size_t>(out.width) * out.height * 3);
    return true;
}

// "X0,Y0,X1,Y1" in fractions, to whole pixels of `img`.
bool ParseRegion(const std::string& text, const Image& img, Region& r) {
    double f[4];
    if (std::sscanf(text.c_str(), "%lf,%lf,%lf,%lf", &f[0], &f[1], &f[2], &f[3]) != 4) return false;
    for (double v : f)
        if (v < 0 || v > 1) return false;
    r = {static_cast<int>(f[0] * img.width), static_cast<int>(f[1] * img.height), static_cast<int>(f[2] * img.width),
         static_cast<int>(f[3] * img.height)};
    return r.x1 > r.x0 && r.y1 > r.y0;
}

// Splits "A=B" or "A~B" at the first `sep`; `b` is left alone when there is none.
void Split(const std::string& text, char sep, std::string& a, std::string& b) {
    auto at = text.find(sep);
    a = text.substr(0, at);
    if (at != std::string::npos) b = text.substr(at + 1);
}

// Distinct colours (to 5 bits a channel) and the spread of brightness in a region.
void Variety(const Image& img, const Region& r, size_t& colours, double& spread) {
    std::set<int> seen;
    double sum = 0, sq = 0;
    for (int y = r.y0; y < r.y1; ++y)
        for (int x = r.x0; x < r.x1; ++x) {
            const unsigned char* p = img.At(x, y);
            seen.insert((p[0] >> 3) << 10 | (p[1] >> 3) << 5 | (p[2] >> 3));
            double l = img.Luma(x, y);
            sum += l;
            sq += l * l;
        }
    double n = r.Pixels();
    colours = seen.size();
    spread = std::sqrt(std::max(0.0, sq / n - (sum / n) * (sum / n)));
}

// Neighbouring pixels that differ by a third of the brightness range or more, counted where
// a dark-light-dark or light-dark-light change happens within a few pixels: glyph strokes.
int TextEdges(const Image& img, const Region& r) {
    int edges = 0;
    for (int y = r.y0; y < r.y1; ++y)
        for (int x = r.x0 + 1; x + 4 < r.x1; ++x) {
            int a = img.Luma(x - 1, y), b = img.Luma(x, y);
            if (std::abs(a - b) < 80) continue;
            for (int k = 1; k <= 4; ++k)
                if (std::abs(img.Luma(x + k, y) - b) >= 80 && (img.Luma(x + k, y) - b) * (a - b) > 0) {
                    ++edges;
                    break;
                }
        }
    return edges;
}

int MedianLuma(const Image& img, const Region& r) {
    std::vector<int> l;
    for (int y = r.y0; y < r.y1; ++y)
        for (int x = r.x0; x < r.x1; ++x) l.push_back(img.Luma(x, y));
    auto mid = l.begin() + static_cast<long>(l.size() / 2);
    std::nth_element(l.begin(), mid, l.end());
    return *mid;
}

// Of the pixels whose neighbours two pixels away (left and right, or above and below) differ by
// 48 levels or more, the share whose own brightness lies well between theirs. Two pixels, so
// that a frame drawn at half size and doubled still shows its in-between texels.
double SoftShare(const Image& img, const Region& r, int& edges) {
    int soft = 0;
    edges = 0;
    for (int y = std::max(r.y0, 2); y < std::min(r.y1, img.height - 2); ++y)
        for (int x = std::max(r.x0, 2); x < std::min(r.x1, img.width - 2); ++x) {
            const int p = img.Luma(x, y);
            for (auto [a, b] : {std::pair{img.Luma(x - 2, y), img.Luma(x + 2, y)},
                                std::pair{img.Luma(x, y - 2), img.Luma(x, y + 2)}}) {
                const int lo = std::min(a, b), hi = std::max(a, b);
                if (hi - lo < 48) continue;
                ++edges;
                const int margin = (hi - lo) / 6;
                if (p > lo + margin && p < hi - margin) ++soft;
            }
        }
    return edges ? static_cast<double>(soft) / edges : 0;
}

double MeanDifference(const Image& a, const Image& b) {
    if (a.width != b.width || a.height != b.height) return 255;
    double sum = 0;
    for (size_t i = 0; i < a.rgb.size(); ++i) sum += std::abs(static_cast<int>(a.rgb[i]) - static_cast<int>(b.rgb[i]));
    return sum / static_cast<double>(a.rgb.size());
}

int Usage(const char* why) {
    std::fprintf(stderr,
                 "screenshot_check: %s\nusage: screenshot_check FILE.png [--varied] [--color R=RRGGBB[~TOL]] "
                 "[--drawn R] [--text R[=N]] [--differs OTHER[~D]] [--same OTHER[~D]] [--flat R[~S]] "
                 "[--apart A/B[~D]] [--soft R[~F]] [--unbroken X,Y0,Y1[~T]] [--road X,Y/X,Y/...[~T]] "
                 "[--no-band R[~S/N]] [--bright R=LO-HI] [--spot R=RRGGBB[~TOL][/N]]\n",
                 why);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return Usage("give a PNG and at least one check");
    Image img;
    if (!Load(argv[1], img)) return 2;
    std::printf("%s: %dx%d\n", argv[1], img.width, img.height);
    bool allPassed = true;
    auto report = [&](bool ok, const std::string& what) {
        std::printf("  %s %s\n", ok ? "ok  " : "FAIL", what.c_str());
        allPassed = allPassed && ok;
    };

    for (int i = 2; i < argc; ++i) {
        std::string flag = argv[i];
        if (flag == "--varied") {
            size_t colours = 0;
            double spread = 0;
            Variety(img, {0, 0, img.width, img.height}, colours, spread);
            report(colours >= 24 && spread >= 8, "varied: " + std::to_string(colours) + " colours, brightness spread " +
                                                     std::to_string(spread) + " (want >= 24 and >= 8)");
            continue;
        }
        if (i + 1 >= argc) return Usage((flag + " needs a value").c_str());
        std::string value = argv[++i];
        if (flag == "--color") {
            std::string where, colour, tol = "40";
            Split(value, '=', where, colour);
            std::string hex;
            Split(colour, '~', hex, tol);
            Region r;
            unsigned want = 0;
            if (!ParseRegion(where, img, r) || hex.size() != 6 || std::sscanf(hex.c_str(), "%x", &want) != 1)
                return Usage(("bad --color " + value).c_str());
            int tolerance = std::atoi(tol.c_str());
            std::vector<int> channel[3];
            for (int y = r.y0; y < r.y1; ++y)
                for (int x = r.x0; x < r.x1; ++x)
                    for (int c = 0; c < 3; ++c) channel[c].push_back(img.At(x, y)[c]);
            int got[3], wanted[3] = {static_cast<int>(want >> 16) & 255, static_cast<int>(want >> 8) & 255,
                                     static_cast<int>(want) & 255};
            bool ok = true;
            for (int c = 0; c < 3; ++c) {
                auto mid = channel[c].begin() + static_cast<long>(channel[c].size() / 2);
                std::nth_element(channel[c].begin(), mid, channel[c].end());
                got[c] = *mid;
                ok = ok && std::abs(got[c] - wanted[c]) <= tolerance;
            }
            char text[160];
            std::snprintf(text, sizeof text, "color %s: median #%02x%02x%02x, want #%s within %d", where.c_str(),
                          got[0], got[1], got[2], hex.c_str(), tolerance);
            report(ok, text);
        } else if (flag == "--drawn") {
            Region r;
            if (!ParseRegion(value, img, r)) return Usage(("bad --drawn " + value).c_str());
            size_t colours = 0;
            double spread = 0;
            Variety(img, r, colours, spread);
            report(colours >= 6 && spread >= 6, "drawn " + value + ": " + std::to_string(colours) +
                                                    " colours, brightness spread " + std::to_string(spread) +
                                                    " (want >= 6 and >= 6)");
        } else if (flag == "--text") {
            std::string where, count = "60";
            Split(value, '=', where, count);
            Region r;
            if (!ParseRegion(where, img, r)) return Usage(("bad --text " + value).c_str());
            int edges = TextEdges(img, r), want = std::atoi(count.c_str());
            report(edges >= want, "text " + where + ": " + std::to_string(edges) +
                                      " stroke edges (want >= " + std::to_string(want) + ")");
        } else if (flag == "--flat") {
            std::string where, limit = "6";
            Split(value, '~', where, limit);
            Region r;
            if (!ParseRegion(where, img, r)) return Usage(("bad --flat " + value).c_str());
            size_t colours = 0;
            double spread = 0;
            Variety(img, r, colours, spread);
            const double want = std::atof(limit.c_str());
            report(spread < want,
                   "flat " + where + ": brightness spread " + std::to_string(spread) + " (want < " + limit + ")");
        } else if (flag == "--apart") {
            std::string regions, limit = "20", first, second;
            Split(value, '~', regions, limit);
            Split(regions, '/', first, second);
            Region a, b;
            if (!ParseRegion(first, img, a) || !ParseRegion(second, img, b))
                return Usage(("bad --apart " + value).c_str());
            const int la = MedianLuma(img, a), lb = MedianLuma(img, b), want = std::atoi(limit.c_str());
            report(std::abs(la - lb) >= want, "apart " + regions + ": median brightness " + std::to_string(la) +
                                                  " and " + std::to_string(lb) + " (want " + limit + " apart or more)");
        } else if (flag == "--soft") {
            std::string where, limit = "0.05";
            Split(value, '~', where, limit);
            Region r;
            if (!ParseRegion(where, img, r)) return Usage(("bad --soft " + value).c_str());
            int edges = 0;
            const double share = SoftShare(img, r, edges), want = std::atof(limit.c_str());
            report(edges >= 20 && share >= want, "soft " + where + ": " + std::to_string(share) + " of " +
                                                     std::to_string(edges) +
                                                     " edge pixels in between (want >= " + limit + ", of 20 or more)");
        } else if (flag == "--unbroken") {
            std::string where, limit = "40";
            Split(value, '~', where, limit);
            double fx = 0, fy0 = 0, fy1 = 0;
            if (std::sscanf(where.c_str(), "%lf,%lf,%lf", &fx, &fy0, &fy1) != 3 || fx < 0 || fx > 1 || fy0 < 0 ||
                fy1 > 1 || fy1 <= fy0)
                return Usage(("bad --unbroken " + value).c_str());
            const int x = std::min(static_cast<int>(fx * img.width), img.width - 1),
                      tolerance = std::atoi(limit.c_str());
            int worst = 0, worstY = 0;
            for (int y = static_cast<int>(fy0 * img.height); y < static_cast<int>(fy1 * img.height); ++y) {
                const unsigned char* p = img.At(x, y);
                const int spread = std::max({p[0], p[1], p[2]}) - std::min({p[0], p[1], p[2]});
                if (spread > worst) {
                    worst = spread;
                    worstY = y;
                }
            }
            report(worst <= tolerance, "unbroken " + where + ": most coloured pixel " + std::to_string(worst) +
                                           " at y " + std::to_string(worstY) + " (want <= " + limit + ")");
        } else if (flag == "--road") {
            std::string where, limit = "40";
            Split(value, '~', where, limit);
            std::vector<std::pair<double, double>> points;
            std::string rest = where;
            while (!rest.empty()) {
                std::string one, tail;
                Split(rest, '/', one, tail);
                double fx = 0, fy = 0;
                if (std::sscanf(one.c_str(), "%lf,%lf", &fx, &fy) != 2 || fx < 0 || fx > 1 || fy < 0 || fy > 1)
                    return Usage(("bad --road " + value).c_str());
                points.emplace_back(fx * (img.width - 1), fy * (img.height - 1));
                rest = tail;
            }
            if (points.size() < 2) return Usage(("bad --road " + value + ": two points or more").c_str());
            const int tolerance = std::atoi(limit.c_str());
            int worst = 0, worstX = 0, worstY = 0;
            for (size_t k = 0; k + 1 < points.size(); ++k) {
                auto [x0, y0] = points[k];
                auto [x1, y1] = points[k + 1];
                const int steps =
                    std::max(1, static_cast<int>(std::ceil(std::max(std::fabs(x1 - x0), std::fabs(y1 - y0)))));
                for (int j = 0; j <= steps; ++j) {
                    const double t = static_cast<double>(j) / steps;
                    const int x = static_cast<int>(std::lround(x0 + (x1 - x0) * t));
                    const int y = static_cast<int>(std::lround(y0 + (y1 - y0) * t));
                    const unsigned char* p = img.At(x, y);
                    const int spread = std::max({p[0], p[1], p[2]}) - std::min({p[0], p[1], p[2]});
                    if (spread > worst) {
                        worst = spread;
                        worstX = x;
                        worstY = y;
                    }
                }
            }
            report(worst <= tolerance, "road " + where + ": most coloured pixel " + std::to_string(worst) + " at (" +
                                           std::to_string(worstX) + ", " + std::to_string(worstY) +
                                           ") (want <= " + limit + ")");
        } else if (flag == "--no-band") {
            std::string where, limits = "5/16", flatText, rowsText;
            Split(value, '~', where, limits);
            Split(limits, '/', flatText, rowsText);
            Region r;
            if (!ParseRegion(where, img, r)) return Usage(("bad --no-band " + value).c_str());
            const int flat = std::atoi(flatText.c_str()), want = rowsText.empty() ? 16 : std::atoi(rowsText.c_str());
            int run = 0, longest = 0, longestEnd = r.y0;
            for (int y = r.y0; y < r.y1; ++y) {
                int lo = 255, hi = 0;
                for (int x = r.x0; x < r.x1; ++x) {
                    const unsigned char* p = img.At(x, y);
                    const int luma = (p[0] * 299 + p[1] * 587 + p[2] * 114) / 1000;
                    lo = std::min(lo, luma);
                    hi = std::max(hi, luma);
                }
                run = hi - lo <= flat ? run + 1 : 0;
                if (run > longest) {
                    longest = run;
                    longestEnd = y;
                }
            }
            report(longest < want, "no-band " + where + ": " + std::to_string(longest) +
                                       " flat rows in a row, ending at y " + std::to_string(longestEnd) +
                                       " (want fewer than " + std::to_string(want) + ")");
        } else if (flag == "--bright") {
            std::string where, range;
            Split(value, '=', where, range);
            Region r;
            int lo = 0, hi = 0;
            if (!ParseRegion(where, img, r) || std::sscanf(range.c_str(), "%d-%d", &lo, &hi) != 2 || lo > hi)
                return Usage(("bad --bright " + value).c_str());
            const int got = MedianLuma(img, r);
            report(got >= lo && got <= hi,
                   "bright " + where + ": median brightness " + std::to_string(got) + " (want " + range + ")");
        } else if (flag == "--spot") {
            std::string where, colour, hex, rest, tol = "40", count = "40";
            Split(value, '=', where, colour);
            Split(colour, '/', rest, count);
            Split(rest, '~', hex, tol);
            Region r;
            unsigned want = 0;
            if (!ParseRegion(where, img, r) || hex.size() != 6 || std::sscanf(hex.c_str(), "%x", &want) != 1)
                return Usage(("bad --spot " + value).c_str());
            const int wanted[3] = {static_cast<int>(want >> 16) & 255, static_cast<int>(want >> 8) & 255,
                                   static_cast<int>(want) & 255};
            const int tolerance = std::atoi(tol.c_str()), least = std::atoi(count.c_str());
            int found = 0;
            for (int y = r.y0; y < r.y1; ++y)
                for (int x = r.x0; x < r.x1; ++x) {
                    const unsigned char* p = img.At(x, y);
                    if (std::abs(p[0] - wanted[0]) <= tolerance && std::abs(p[1] - wanted[1]) <= tolerance &&
                        std::abs(p[2] - wanted[2]) <= tolerance)
                        ++found;
                }
            report(found >= least, "spot " + where + ": " + std::to_string(found) + " pixels near #" + hex + " (want " +
                                       count + " or more)");
        } else if (flag == "--differs" || flag == "--same") {
            std::string other, limit = "2.0";
            Split(value, '~', other, limit);
            Image b;
            if (!Load(other, b)) return 2;
            double d = MeanDifference(img, b), want = std::atof(limit.c_str());
            bool ok = flag == "--differs" ? d >= want : d < want;
            report(ok, flag.substr(2) + " " + other + ": mean difference " + std::to_string(d) +
                           (flag == "--differs" ? " (want >= " : " (want < ") + limit + ")");
        } else {
            return Usage(("unknown check " + flag).c_str());
        }
    }
    return allPassed ? 0 : 1;
}

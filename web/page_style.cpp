#include "web/realm_page.h"

namespace web {

// Sizes are in rem and em, so the page grows with the browser's text size (the
// title only up to a tenth of the screen's width, so that it never breaks); the
// layout turns from a table into one card per character below 44em. The eight
// ANSI colours (classes f0-f7 for text, g0-g7 for backgrounds) have a light and
// a dark palette, each readable on its scheme's background; on a coloured
// background (the bulletin titles) the PC's own palette is used.
const char* page_style() {
  return R"css(
:root{color-scheme:light dark;--bg:#fbfaf6;--fg:#1c1b19;--muted:#5b574f;--line:#d8d3c7;
--card:#fff;--accent:#7a3e00;
--f0:#1c1b19;--f1:#a4161a;--f2:#1b6e20;--f3:#7a5a00;--f4:#1d3fb8;--f5:#8a1f8a;--f6:#00646e;--f7:#1c1b19}
@media (prefers-color-scheme:dark){:root{--bg:#15171b;--fg:#e9e6df;--muted:#aaa59a;--line:#3a3d44;
--card:#1e2126;--accent:#f0b46a;
--f0:#9d9d9d;--f1:#ff7b7b;--f2:#74dc74;--f3:#f2d35c;--f4:#93aaff;--f5:#f08cf0;--f6:#63dbe5;--f7:#e9e6df}}
*{box-sizing:border-box}
html{-webkit-text-size-adjust:100%;text-size-adjust:100%}
body{margin:0;background:var(--bg);color:var(--fg);font:1rem/1.5 system-ui,-apple-system,"Segoe UI",Roboto,"DejaVu Sans",sans-serif;overflow-wrap:anywhere}
header,main,footer{max-width:60rem;margin:0 auto;padding:0 min(1rem,4vw)}
header{padding-top:1.5rem;border-bottom:2px solid var(--line)}
h1{margin:0;font-size:min(2.2rem,10vw);letter-spacing:.25em;color:var(--accent)}
h2{font-size:1.35rem;margin:2rem 0 .75rem}
h3{font-size:1.1rem;margin:1.25rem 0 .5rem}
.bbs{margin:.25rem 0;font-size:1.1rem}
.when{margin:.25rem 0 1rem;color:var(--muted)}
.title{display:inline-block;padding:.1em .5em;letter-spacing:.2em}
table{border-collapse:collapse;width:100%}
th,td{padding:.4rem .6rem;text-align:left;border-bottom:1px solid var(--line);vertical-align:top}
thead th{font-size:.9rem;color:var(--muted);font-weight:600}
td.n{text-align:right;font-variant-numeric:tabular-nums}
.name{font-weight:600}
.beaten{font-weight:600}
.top,.log,.vote{list-style:none;margin:0;padding:0}
.top li{padding:.2rem 0}
.log li{background:var(--card);border:1px solid var(--line);border-radius:.4rem;padding:.5rem .75rem;margin:.4rem 0;text-align:center}
.none{color:var(--muted);font-style:italic}
.vote li{margin:.5rem 0}
.vote meter{display:block;width:100%;height:1rem}
.question{font-weight:600}
footer{margin-top:2rem;padding-bottom:2rem;border-top:2px solid var(--line);color:var(--muted);font-size:.9rem}
.f0{color:var(--f0)}.f1{color:var(--f1)}.f2{color:var(--f2)}.f3{color:var(--f3)}
.f4{color:var(--f4)}.f5{color:var(--f5)}.f6{color:var(--f6)}.f7{color:var(--f7)}
.hi{font-weight:700}
.g0,.g1,.g2,.g3,.g4,.g5,.g6,.g7{--f0:#000;--f1:#a00;--f2:#005f00;--f3:#5c3c00;--f4:#0000aa;--f5:#7a007a;--f6:#005f66;--f7:#fff}
.g0{background:#000;--f0:#aaa;--f1:#ff6b6b;--f2:#6cd86c;--f3:#f2d35c;--f4:#8ea8ff;--f5:#ee82ee;--f6:#5fd7e0}
.g1{background:#a00;--f1:#fff;--f4:#fff}.g2{background:#0a0}.g3{background:#f5c400}.g4{background:#0000aa;--f4:#fff}
.g5{background:#a0a}.g6{background:#0aa}.g7{background:#aaa}
@media (max-width:44em){
 .ranks thead{position:absolute;width:1px;height:1px;overflow:hidden;clip:rect(0 0 0 0)}
 .ranks,.ranks tbody,.ranks tr,.ranks th,.ranks td{display:block;width:auto}
 .ranks tr{background:var(--card);border:1px solid var(--line);border-radius:.4rem;margin:.5rem 0;padding:.4rem .75rem}
 .ranks th,.ranks td{border:0;padding:.1rem 0;text-align:left}
 .ranks td{display:inline-block;margin-right:1rem}
 .ranks td.rank{display:block}
 .ranks td.n{text-align:left}
 .ranks td::before{content:attr(data-label) ": ";color:var(--muted);font-weight:400}
 .ranks .rank{font-size:.9rem}
 .ranks .rank::before{content:"#"}
}
)css";
}

}  // namespace web

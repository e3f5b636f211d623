#!/usr/bin/env bash
# The stage shows what the export writes: for each project made here (a mirrored clip, a
# landscape clip in a 9:16 frame with its automatic blurred fill and with "Blurred background"
# chosen, a dissolve, a slide and a wipe half-way, a fade to black, a flash, an adjustment
# layer's look over two clips, two masks, a steadied clip, a camera bubble, a screen recording
# with its cursor effect, a clip at half opacity, a title, captions in the "highlight" style, a
# compound clip and a compound clip holding a title) the "preview" box of the real editor's
# window is held against the exported frame at the same time, scaled to the stage's size, on a
# grid of boxes: on average within 24 of 255 and no box beyond 60, paused and again after two
# seconds of playing and a stop. For the text rows the box of the text's pixels also lies
# within 2 px of the export's on every side. Each row's figures are printed.
set -euo pipefail
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/editor_args.sh"
harness_need ffmpeg ffprobe xdotool python3
export_project="$HARNESS_BIN/../bench/export_project"
[ -x "$export_project" ] || harness_fail "missing $export_project"
export BREVEL_GPU=0

media="$HARNESS_TMP/media"
rows="$HARNESS_TMP/rows"
mkdir -p "$media" "$rows"
make_video() {  # NAME SOURCE SIZE
  ffmpeg -loglevel error -y -f lavfi -i "$2=size=$3:rate=30:duration=10" \
    -c:v libx264 -preset veryfast -g 15 -pix_fmt yuv420p "$media/$1.mp4"
}
make_video a testsrc2 640x360
make_video b smptehdbars 640x360
make_video wide testsrc2 1280x720
make_video black color=c=black 640x360

# Writes one project per row and the list "NAME TIME KIND" (KIND: picture or text).
python3 - "$media" "$rows" <<'PY'
import json, os, sys
media, rows = sys.argv[1:3]
crop = {"top": 0.0, "right": 0.0, "bottom": 0.0, "left": 0.0}

def transform(**k):
    t = {"x": 0.5, "y": 0.5, "scale": 1.0, "rotation": 0.0, "opacity": 1.0}
    t.update(k)
    return t

def track(tid, kind="video"):
    return {"id": tid, "kind": kind, "name": tid, "muted": False, "solo": False,
            "locked": False, "hidden": False}

def clip(cid, track_id, asset, start=0.0, duration=8.0, **extra):
    c = {"type": "media", "id": cid, "trackId": track_id, "start": start, "duration": duration,
         "assetId": asset, "sourceIn": 0.0, "speed": 1.0, "volume": 1.0, "fadeIn": 0.0,
         "fadeOut": 0.0, "audioMuted": False, "transform": transform(), "crop": crop}
    c.update(extra)
    return c

def asset(name, w=640, h=360, **extra):
    a = {"id": name, "kind": "video", "name": name + ".mp4", "duration": 10.0,
         "width": w, "height": h, "hasAudio": False, "src": f"{media}/{name}.mp4"}
    a.update(extra)
    return a

def title(cid, track_id, text, y=0.5, start=0.0, duration=8.0):
    return {"type": "text", "id": cid, "trackId": track_id, "start": start,
            "duration": duration, "text": text, "style": {}, "transform": transform(y=y)}

ASSETS = {"a": asset("a"), "b": asset("b"), "wide": asset("wide", 1280, 720),
          "black": asset("black")}
listed = []

def row(name, t, clips, tracks=("v1",), aspect="16:9", kind="picture", assets=None, **top):
    p = {"schemaVersion": 1, "id": "row" + name, "name": name,
         "createdAt": "2024-01-01T00:00:00.000Z", "updatedAt": "2024-01-01T00:00:00.000Z",
         "settings": {"aspect": aspect, "fps": 30, "background": "#000000",
                      "magnetic": False},
         "assets": dict(ASSETS, **(assets or {})),
         "tracks": [track(x) if isinstance(x, str) else track(*x) for x in tracks],
         "clips": {c["id"]: c for c in clips}}
    p.update(top)
    json.dump(p, open(f"{rows}/{name}.tavelin", "w"))
    listed.append(f"{name} {t} {kind}")

def keys(**lanes):
    return {k: [{"t": t, "v": v, "linear": True} for t, v in points]
            for k, points in lanes.items()}

row("mirrored", 2.0, [clip("c1", "v1", "a", flipH=True)])
row("fill_automatic", 2.0,
    [clip("c1", "v1", "wide", keyframes=keys(scale=[(0, 1.0), (8, 1.2)]))], aspect="9:16")
row("fill_chosen", 2.0, [clip("c1", "v1", "wide", blurFill=True)], aspect="9:16")
for kind in ("dissolve", "slide", "wipe", "flash"):
    row(kind, 4.5, [clip("c1", "v1", "a", 0.0, 4.0),
                    clip("c2", "v1", "b", 4.0, 6.0,
                         transitionIn={"kind": kind, "duration": 1.0})])
row("fade_to_black", 5.0, [clip("c1", "v1", "a", fadeToBlack=4.0)])
row("adjustment", 2.0,
    [clip("c1", "v2", "a"), clip("c2", "v1", "b", transform=transform(x=0.3, scale=0.5)),
     clip("adj", "adj", "adjustment-layer", look={"filter": "bw", "strength": 1})],
    tracks=("adj", "v1", "v2"),
    assets={"adjustment-layer": {"id": "adjustment-layer", "kind": "image",
                                 "name": "Adjustment layer", "src": "local:adjustment-layer",
                                 "duration": 3600.0, "hasAudio": False}})
row("two_masks", 2.0, [clip("c1", "v1", "a",
    mask={"shape": "ellipse", "effect": "hide", "x": 0.3, "y": 0.5, "w": 0.3, "h": 0.5,
          "feather": 0.1, "invert": False, "amount": 1.0},
    moreMasks=[{"shape": "rect", "effect": "hide", "x": 0.75, "y": 0.4, "w": 0.25, "h": 0.4,
                "feather": 0.0, "invert": False, "amount": 1.0}],
    keyframes=keys(maskX2=[(0, 0.75), (8, 0.75)]))])
row("steadied", 2.0, [clip("c1", "v1", "a", steady={"zoom": 1.15},
    keyframes=keys(steadyX=[(0, 0.03), (8, -0.03)], steadyY=[(0, -0.02), (8, 0.02)],
                   steadyTurn=[(0, 2.0), (8, -2.0)]))])
row("bubble", 2.0, [clip("main", "v1", "a"), clip("cam", "v2", "b", bubble={})],
    tracks=("v2", "v1"))
json.dump({"version": 1, "samples": [[0.0, 0.2, 0.3], [4.0, 0.6, 0.5], [8.0, 0.8, 0.7]]},
          open(f"{media}/screen.cursor.json", "w"))
row("cursor", 2.0, [clip("rec", "v1", "screen", cursorFx={
        "smooth": True, "size": "huge", "click": "ripple", "highlight": True,
        "hideStill": False})],
    assets={"screen": asset("a", cursorTrack=f"{media}/screen.cursor.json") | {"id": "screen"}})
row("half_opacity", 2.0, [clip("c1", "v1", "a"),
                          clip("c2", "v2", "b", transform=transform(opacity=0.5))],
    tracks=("v2", "v1"))
row("title", 2.0, [clip("bg", "v1", "black"), title("t1", "t1", "Big title")],
    tracks=(("t1", "text"), "v1"), kind="text")
row("captions", 2.0, [clip("bg", "v1", "black"),
    {"type": "caption", "id": "cap1", "trackId": "t1", "start": 0.0, "duration": 8.0,
     "preset": "highlight", "style": {}, "highlightColor": "", "transform": transform(y=0.7),
     "words": [{"text": w, "start": 0.6 * i, "end": 0.6 * i + 0.5}
               for i, w in enumerate("honestly nobody told me this before today".split())]}],
    tracks=(("t1", "text"), "v1"), kind="text")
compound = {"id": "compound:k1", "kind": "video", "name": "Compound 1", "duration": 8.0,
            "hasAudio": False, "src": "local:compound"}
row("compound", 2.0, [clip("comp1", "v1", "compound:k1", origin="compound")],
    assets={"compound:k1": compound},
    compounds={"k1": {"name": "Compound 1", "tracks": [track("i2"), track("i1")],
                      "clips": [clip("in1", "i1", "a"),
                                clip("in2", "i2", "b", transform=transform(x=0.7, scale=0.4))]}})
row("compound_title", 2.0, [clip("comp1", "v1", "compound:k1", origin="compound")],
    assets={"compound:k1": compound}, kind="text",
    compounds={"k1": {"name": "Compound 1", "tracks": [track("it", "text"), track("i1")],
                      "clips": [clip("in1", "i1", "black"), title("in2", "it", "Big title")]}})
open(f"{rows}/list", "w").write("\n".join(listed) + "\n")
PY

for name in $(cut -d' ' -f1 "$rows/list"); do
  "$export_project" "$rows/$name.tavelin" "$rows/$name.mp4" --height 540 \
    >/dev/null 2>"$rows/$name.err" || harness_fail "$name: the export failed: $(cat "$rows/$name.err")"
done

# compare NAME PHASE T KIND: one look at the window against the exported frame at T; prints
# the figures and succeeds when they hold.
compare() {
  local name="$1" phase="$2" t="$3" kind="$4" shot="$HARNESS_TMP/shot.png" box scale
  local dir="${TAVELIN_SHOT_DIR:-$HARNESS_TMP}"
  ffmpeg -loglevel error -y -f x11grab -window_id "$wid" -i "$DISPLAY" -frames:v 1 "$shot"
  box="$(harness_poll map 'm["items"]["preview"][2] > 0' 'json.dumps(m["items"]["preview"])')"
  scale="$(harness_get "$(harness_ask map)" scale)"
  python3 - "$shot" "$rows/$name.mp4" "$t" "$box" "$scale" "$kind" "$dir/$name-$phase" <<'PY'
import json, subprocess, sys
shot, video, t, box, scale, kind, keep = sys.argv[1:8]
t, scale = float(t), float(scale)
def raw(args, w, h):
    out = subprocess.run(["ffmpeg", "-loglevel", "error", *args, "-frames:v", "1",
                          "-f", "rawvideo", "-pix_fmt", "rgb24", "-"],
                         check=True, capture_output=True).stdout
    assert len(out) == w * h * 3, (len(out), w, h)
    return out
# The exported frame the playhead is in: frame k covers k/30 s up to (k + 1)/30 s.
at = max(0.0, int(t * 30 + 1e-6) / 30 - 0.001)
x, y, w, h = json.loads(box)
X, Y, W, H = (round(v * scale) for v in (x, y, w, h))
stage = raw(["-i", shot, "-vf", f"crop={W}:{H}:{X}:{Y}"], W, H)
frame = raw(["-ss", f"{at:.4f}", "-i", video, "-vf", f"scale={W}:{H}:flags=area"], W, H)
subprocess.run(["ffmpeg", "-loglevel", "error", "-y", "-i", shot, "-vf",
                f"crop={W}:{H}:{X}:{Y}", keep + "-stage.png"], check=False)
subprocess.run(["ffmpeg", "-loglevel", "error", "-y", "-ss", f"{at:.4f}", "-i", video, "-vf",
                f"scale={W}:{H}", "-frames:v", "1", keep + "-export.png"], check=False)
# The rounded corners and the border are the stage's own: a margin stays out of the grid.
m = max(6, round(0.03 * min(W, H)))
n = 10
cells, total, count = [], 0, 0
for j in range(n):
    for i in range(n):
        x0 = m + (W - 2 * m) * i // n
        x1 = m + (W - 2 * m) * (i + 1) // n
        y0 = m + (H - 2 * m) * j // n
        y1 = m + (H - 2 * m) * (j + 1) // n
        s = 0
        for yy in range(y0, y1):
            a = stage[(yy * W + x0) * 3:(yy * W + x1) * 3]
            b = frame[(yy * W + x0) * 3:(yy * W + x1) * 3]
            s += sum(abs(p - q) for p, q in zip(a, b))
        k = (y1 - y0) * (x1 - x0) * 3
        cells.append(s / k)
        total += s
        count += k
mean, worst = total / count, max(cells)
ok = mean <= 24 and worst <= 60
line = f"mean {mean:.1f}, worst box {worst:.1f}"
if kind == "text":
    def text_box(px):
        xs, ys = [], []
        for yy in range(m, H - m):
            for xx in range(m, W - m):
                i = (yy * W + xx) * 3
                if max(px[i:i + 3]) > 110:
                    xs.append(xx)
                    ys.append(yy)
        return (min(xs), min(ys), max(xs), max(ys)) if xs else None
    a, b = text_box(stage), text_box(frame)
    line += f", text box stage {a} export {b}"
    ok = ok and a is not None and b is not None and all(abs(p - q) <= 2 for p, q in zip(a, b))
print(line)
sys.exit(0 if ok else 1)
PY
}

# check NAME PHASE T KIND: looks until the stage holds against the export or the wait ends.
check() {
  local got="" end=$((SECONDS + HARNESS_WAIT / 2))
  while :; do
    if got="$(compare "$@")"; then
      echo "$1 $2 at $3 s: $got"
      return 0
    fi
    ((SECONDS < end)) || harness_fail "$1 $2 at $3 s: the stage is not the export: $got"
  done
}

harness_xvfb 1600x1000x24
while read -r name t kind; do
  editor_start QT_QPA_PLATFORM=xcb BREVEL_WINDOW=1440x900 -- "$rows/$name.tavelin"
  wid="$(harness_window)"
  harness_wait_state screen Editor
  editor_seek "$wid" "$t"
  check "$name" paused "$(harness_state playhead)" "$kind"
  read -r x y <<<"$(harness_point_of timeline 0.5 0.5)"
  harness_press "$x" "$y" space
  harness_wait_state playing true
  harness_wait_expr "s['playhead'] >= $t + 2"
  harness_keys space
  harness_wait_state playing false
  check "$name" played "$(harness_state playhead)" "$kind"
  harness_stop
done <"$rows/list"
echo ok

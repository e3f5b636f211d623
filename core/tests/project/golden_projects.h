#pragma once
// Project files the project tests read, shared with the fuzz seeds so the fuzzer starts from
// the same texts.

namespace tavelin::core::test_projects {

// Every kind of clip, unknown keys before and after "type", unknown project keys; written in
// the writer's own form so it must come back byte for byte.
inline constexpr const char* golden_project = R"({
  "schemaVersion": 1,
  "id": "p_-0123456",
  "name": "Golden \"one\" é",
  "createdAt": "2024-02-29T12:34:56.000Z",
  "updatedAt": "2024-03-01T00:00:00.000Z",
  "settings": {
    "aspect": "1080x1350",
    "fps": 25,
    "background": "#101010",
    "formatUndecided": true
  },
  "assets": {
    "A1": {
      "id": "A1",
      "kind": "video",
      "name": "screen.mp4",
      "duration": 12.5,
      "width": 1920,
      "height": 1080,
      "hasAudio": true,
      "src": "/media/screen.mp4",
      "size": 123456789,
      "cursorTrack": "/media/cursor.json"
    },
    "a2": {
      "id": "other",
      "kind": "audio",
      "name": "voice.wav",
      "duration": 3.0,
      "hasAudio": true,
      "src": "/media/voice.wav",
      "proxySrc": ""
    }
  },
  "tracks": [
    {
      "id": "trk0000000",
      "kind": "text",
      "name": "Text",
      "muted": false,
      "solo": false,
      "locked": false,
      "hidden": false
    },
    {
      "id": "trk0000001",
      "kind": "video",
      "name": "Video 1",
      "muted": false,
      "solo": true,
      "locked": false,
      "hidden": false,
      "color": "red"
    }
  ],
  "clips": {
    "-y": {
      "type": "bleep",
      "id": "-y",
      "trackId": "trk0000001",
      "start": 1.0,
      "duration": 0.5,
      "sound": "quack",
      "mute": "all",
      "srcEnd": 2.25,
      "transform": [
        1
      ]
    },
    "9": {
      "type": "shape",
      "id": "9",
      "trackId": "trk0000000",
      "start": 0.0,
      "duration": 2.0,
      "origin": "user",
      "shape": "",
      "transform": {
        "x": 0.72,
        "y": 0.22,
        "scale": 0.42,
        "rotation": -180.0,
        "opacity": 1.0
      }
    },
    "A": {
      "type": "caption",
      "id": "A",
      "trackId": "trk0000000",
      "start": 3.0,
      "duration": 1.5,
      "origin": "auto",
      "words": [
        {
          "text": "hello",
          "start": 0.0,
          "end": 0.4,
          "asset": "A1",
          "srcStart": 3.0,
          "srcEnd": 3.4
        },
        {
          "text": "",
          "start": 1.5,
          "end": 0.5
        }
      ],
      "preset": "bold",
      "style": null,
      "highlightColor": "#ffcc00",
      "transform": {
        "x": 0.5,
        "y": 0.8,
        "scale": 1.0,
        "rotation": 0.0,
        "opacity": 1.0
      }
    },
    "_x": {
      "type": "text",
      "id": "_x",
      "trackId": "trk0000000",
      "start": 0.5,
      "duration": 2.0,
      "linkId": "L1",
      "keyframes": {},
      "text": "Line one\nline two",
      "style": {
        "font": "Inter",
        "size": 48,
        "weights": [
          1.5,
          -2,
          1e+16
        ]
      },
      "transform": {
        "x": 0.5,
        "y": 0.2,
        "scale": 1.0,
        "rotation": 0.0,
        "opacity": 1.0
      },
      "layout": "stack"
    },
    "b": {
      "type": "media",
      "id": "b",
      "trackId": "trk0000001",
      "start": 0.0,
      "duration": 10.0,
      "linkId": "L1",
      "origin": "user",
      "keyframes": {
        "opacity": [],
        "x": [
          {
            "t": 2.0,
            "v": 1.0
          },
          {
            "t": 1.0,
            "v": 0.0,
            "linear": true,
            "note": "a"
          }
        ]
      },
      "assetId": "A1",
      "sourceIn": 0.25,
      "speed": 1.0,
      "volume": 0.8,
      "fadeIn": 0.0,
      "fadeOut": 0.5,
      "audioMuted": false,
      "transform": {
        "x": 0.5,
        "y": 0.5,
        "scale": 1.0,
        "rotation": 0.0,
        "opacity": 1.0
      },
      "crop": {
        "top": 0.1,
        "right": 0.0,
        "bottom": 0.0,
        "left": 0.0
      },
      "reversed": false,
      "speedRamp": [
        1.0,
        2.0,
        0.5
      ],
      "transitionIn": {
        "kind": "fade",
        "duration": 0.3
      },
      "focusZooms": [
        {
          "id": "z1",
          "start": 1.0,
          "end": 3.0,
          "x": 0.25,
          "y": 0.25,
          "w": 0.5,
          "h": 0.5,
          "zoomIn": 0.5,
          "zoomOut": 0.5,
          "ease": "snappy",
          "follow": true,
          "auto": true,
          "path": [
            [
              1.0,
              0.5,
              0.5
            ],
            [
              0.5,
              0.25,
              0.75
            ]
          ],
          "clicks": 2
        },
        {
          "id": "z2",
          "start": 5.0,
          "end": 6.0,
          "x": 0.0,
          "y": 0.0,
          "w": 0.0,
          "h": 1.0,
          "zoomIn": 0.0,
          "zoomOut": 0.0,
          "ease": "normal"
        }
      ],
      "before": 1,
      "motionBlur": true,
      "bubble": {
        "shape": "circle",
        "size": "M"
      }
    }
  },
  "markers": [
    {
      "id": "m000000001",
      "time": 5.0,
      "label": "Beat",
      "color": "#ff0000",
      "beat": true
    }
  ],
  "transcripts": {
    "A1": {
      "words": [
        {
          "text": "hello",
          "start": 3,
          "end": 3.4
        }
      ]
    }
  },
  "coverTime": 2.5,
  "zeta": 1,
  "hiddenCaptionWords": [],
  "alpha": {
    "nested": [
      null,
      true
    ]
  }
})";

// "type" last, unknown keys around it, keyframe properties out of order, integers where
// floats are written, clip and asset keys out of order.
inline constexpr const char* reordered_project = R"({"zeta": 0, "clips": {
        "b": {"before": 1, "id": "b", "trackId": "t", "start": 3, "duration": 2,
              "shape": "star", "transform": [0.5, 0.5, 1, 0, 1], "after": 2, "type": "shape",
              "keyframes": {"y": [], "x": [{"v": 2, "t": 0, "linear": true}]}},
        "A": {"type": "bleep", "id": "A", "trackId": "t", "start": 0, "duration": 1,
              "linkId": null, "origin": null, "asset": null}},
      "schemaVersion": 1, "id": "p", "name": "n", "createdAt": "c", "updatedAt": "u",
      "settings": {"aspect": "9:16", "fps": 30, "background": "#000000"},
      "assets": {}, "tracks": [], "coverTime": 3, "alpha": [1.50]})";

// Hand-edited files, each in the writer's own form, so each must come back byte for byte.
// Edge values: the extremes of each number kind, escapes, empty texts, a set 0, and a clip
// whose key is not its "id".
inline constexpr const char* edge_values_project = R"({
  "schemaVersion": 1,
  "id": "",
  "name": "\u0001\t\"q\" \\ é ☕",
  "createdAt": "",
  "updatedAt": "9999-12-31T23:59:59.000Z",
  "settings": {
    "aspect": "16:9",
    "fps": 60,
    "background": "#ffffff",
    "magnetic": false
  },
  "assets": {
    "pic": {
      "id": "pic",
      "kind": "image",
      "name": "",
      "duration": 0.0,
      "width": 0,
      "height": 4294967295,
      "hasAudio": false,
      "src": "",
      "size": 18446744073709551615
    }
  },
  "tracks": [
    {
      "id": "v",
      "kind": "video",
      "name": "",
      "muted": false,
      "solo": false,
      "locked": false,
      "hidden": false
    }
  ],
  "clips": {
    "k1": {
      "type": "media",
      "id": "other",
      "trackId": "v",
      "start": 1e-6,
      "duration": 1e+16,
      "assetId": "pic",
      "sourceIn": 5e-324,
      "speed": 0.1,
      "volume": 1.7976931348623157e+308,
      "fadeIn": -0.0,
      "fadeOut": 0.30000000000000004,
      "audioMuted": true,
      "transform": {
        "x": -1e-300,
        "y": 0.5,
        "scale": 1.0,
        "rotation": 0.0,
        "opacity": 0.0
      },
      "crop": {
        "top": 0.0,
        "right": 0.0,
        "bottom": 0.0,
        "left": 0.0
      },
      "speedRamp": [],
      "big": 18446744073709551615,
      "least": -9223372036854775808,
      "beyond": 1.8446744073709552e+19,
      "one": 1.0
    }
  },
  "markers": [],
  "transcripts": {},
  "coverTime": 0.0
})";

// Unknown keys in every record that keeps them, and an asset whose key is not its "id".
inline constexpr const char* unknown_keys_project = R"({
  "schemaVersion": 1,
  "id": "unknown001",
  "name": "Unknown keys",
  "createdAt": "2024-02-29T12:34:56.000Z",
  "updatedAt": "2024-02-29T12:34:56.000Z",
  "settings": {
    "aspect": "9:16",
    "fps": 30,
    "background": "#000000",
    "later": {
      "a": [
        1,
        "b"
      ]
    }
  },
  "assets": {
    "media1": {
      "id": "renamed",
      "kind": "audio",
      "name": "voice.wav",
      "duration": 4.0,
      "hasAudio": true,
      "src": "/media/voice.wav",
      "smoothPreview": false,
      "fromAnotherVersion": null
    }
  },
  "tracks": [
    {
      "id": "aud",
      "kind": "audio",
      "name": "Audio 1",
      "muted": false,
      "solo": false,
      "locked": false,
      "hidden": false,
      "height": 64
    }
  ],
  "clips": {
    "s1": {
      "type": "media",
      "id": "s1",
      "trackId": "aud",
      "start": 0.0,
      "duration": 4.0,
      "assetId": "media1",
      "sourceIn": 0.0,
      "speed": 1.0,
      "volume": 1.0,
      "fadeIn": 0.0,
      "fadeOut": 0.0,
      "audioMuted": false,
      "transform": {
        "x": 0.5,
        "y": 0.5,
        "scale": 1.0,
        "rotation": 0.0,
        "opacity": 1.0
      },
      "crop": {
        "top": 0.0,
        "right": 0.0,
        "bottom": 0.0,
        "left": 0.0
      },
      "z": true,
      "a": []
    }
  },
  "markers": [
    {
      "id": "m1",
      "time": 1.0,
      "label": "",
      "color": "#ffffff",
      "who": "me"
    }
  ],
  "transcripts": {
    "media1": {
      "words": [],
      "engine": "any"
    }
  },
  "coverTime": 0.0,
  "zzz": "last",
  "aaa": "first"
})";

// Keys that only byte order sorts right, and two clips with one "id" under different keys.
inline constexpr const char* byte_order_project = R"({
  "schemaVersion": 1,
  "id": "order00001",
  "name": "Byte order",
  "createdAt": "2024-02-29T12:34:56.000Z",
  "updatedAt": "2024-02-29T12:34:56.000Z",
  "settings": {
    "aspect": "1:1",
    "fps": 24,
    "background": "#000000"
  },
  "assets": {},
  "tracks": [
    {
      "id": "t",
      "kind": "text",
      "name": "Bleeps",
      "muted": false,
      "solo": false,
      "locked": false,
      "hidden": false
    }
  ],
  "clips": {
    "-": {
      "type": "bleep",
      "id": "-",
      "trackId": "t",
      "start": 0.0,
      "duration": 1.0,
      "sound": "tone",
      "mute": "main"
    },
    "B": {
      "type": "bleep",
      "id": "same",
      "trackId": "t",
      "start": 2.0,
      "duration": 1.0,
      "sound": "tone",
      "mute": "main"
    },
    "_": {
      "type": "bleep",
      "id": "_",
      "trackId": "t",
      "start": 4.0,
      "duration": 1.0,
      "sound": "tone",
      "mute": "main"
    },
    "a": {
      "type": "bleep",
      "id": "a",
      "trackId": "t",
      "start": 6.0,
      "duration": 1.0,
      "sound": "tone",
      "mute": "main"
    },
    "aa": {
      "type": "bleep",
      "id": "same",
      "trackId": "t",
      "start": 8.0,
      "duration": 1.0,
      "sound": "tone",
      "mute": "main"
    },
    "é": {
      "type": "bleep",
      "id": "é",
      "trackId": "t",
      "start": 10.0,
      "duration": 1.0,
      "sound": "tone",
      "mute": "main"
    }
  },
  "markers": [],
  "transcripts": {},
  "coverTime": 0.0
})";

}  // namespace tavelin::core::test_projects

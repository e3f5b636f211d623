/*
 * Keeps the wording of the help screens in constant tables and answers a few questions about them.
 * The topic arrays feed HELP_SECTIONS, which help_matching_titles walks in order to turn a typed
 * query into topic titles. A topic or how-to entry may carry a ShowMeTarget; show_me_needs_project
 * and show_me_drawer then say whether a project has to be open for it and which drawer index it
 * stands for. help_topic_slug turns a title into an identifier, so a title is both display text
 * and the source of a key. Nothing here changes after start-up, so the functions share no mutable
 * state and can be called in any order.
 */
#include "help/help_catalogue.h"

#include "brevel/menu.h"
#include "brevel/panel_filters.h"

namespace tavelin::app {

namespace {

// A row gives the title, the path to the feature, a short explanation and an optional target. The
// first three take part in the search; the target does not. Long texts are split into adjacent
// literals that the compiler joins with nothing between them, so each piece that continues a
// sentence ends in its own space. A comma dropped between two fields would join them in the same
// way and shift the later values.
constexpr HelpTopic kStart[] = {
    {"Make a Short from a video", "Home",
     "Pick a video: it's made vertical, the pauses and \u201cum\u201ds are cut and captions are "
     "added. Then fine-tune anything.",
     ShowMeTarget::Home},
    {"Templates", "Home \u2192 Templates",
     "Start from a ready-made layout with its own titles, captions and sounds, then swap in your "
     "own clips.",
     ShowMeTarget::Templates},
    {"Preview a template", "Home \u2192 Templates \u2192 point at a template",
     "A short preview plays before you choose it.", ShowMeTarget::Templates},
    {"Add a template inside a video", "Home \u2192 Templates \u2192 Use in the open project",
     "Puts a template's intro, outro or lower third into the project you are editing.",
     std::nullopt},
    {"Blank project and formats", "Home \u2192 Blank project",
     "Choose vertical (Shorts, Reels, TikTok), square or YouTube video. The first video you add "
     "can decide it for you.",
     ShowMeTarget::Home},
    {"Record your screen", "Media \u2192 Record screen",
     "Records the whole screen or one window with your microphone and, if you like, your camera. "
     "The recording lands in the project.",
     ShowMeTarget::MediaDrawer},
    {"Blurred background strength",
     "Click a clip \u2192 Fit \u2192 Blurred background \u2192 Strength",
     "Sets how soft the blurred copy behind a clip that doesn't fill the frame looks.",
     std::nullopt},
    {"Simple and Advanced", "Top bar \u2192 Simple / Advanced",
     "Simple shows the few tools most videos need; Advanced adds tracks, keyframes, colour and "
     "more.",
     ShowMeTarget::AdvancedMode},
};

constexpr HelpTopic kAddAndArrange[] = {
    {"Add videos, photos and music", "Media \u2192 Import, or drag files onto the window",
     "Files stay where they are; the project points to them.", ShowMeTarget::MediaDrawer},
    {"Put clips on the timeline", "Drag from Media onto the timeline",
     "Drop a clip between two others and the rest move along to make room.",
     ShowMeTarget::MediaDrawer},
    {"Picture in picture", "Drag a clip onto the track above another",
     "The upper clip plays over the lower one; move and resize it on the preview.",
     ShowMeTarget::MediaDrawer},
    {"Free music", "Audio \u2192 Music",
     "Tracks you may use in your videos, by mood. Click one to listen first.",
     ShowMeTarget::AudioDrawer},
    {"Sound effects", "Audio \u2192 Sounds",
     "Whooshes, pops and clicks to drop under a moment, beside the music.",
     ShowMeTarget::AudioDrawer},
    {"Stickers", "Stickers", "Drag a sticker onto the preview, then resize and turn it there.",
     ShowMeTarget::StickersDrawer},
    {"Voiceover", "Audio \u2192 Record voice",
     "Speak while the video plays; your voice lands on its own track at the playhead.",
     std::nullopt},
    {"Replace a clip", "Right-click a clip \u2192 Replace",
     "Swap in another file and keep the clip's place, length and look; the cut points stay.",
     std::nullopt},
    {"Split", "Click a clip, then S or \u2318B", "Cuts the clip in two at the playhead.",
     std::nullopt},
    {"Trim", "Drag either end of a clip",
     "Makes a clip shorter or longer from its start or its end; nothing of the file is cut away.",
     std::nullopt},
    {"Slip and roll", "Advanced \u2192 \u2325 + drag on a cut, or on a clip with a second key held",
     "Roll moves the cut between two clips; slip shows another part of the footage in the same "
     "place.",
     std::nullopt},
    {"Volume line", "Click a clip \u2192 the line across its sound",
     "Drag the line up or down to make the clip louder or quieter.", std::nullopt},
    {"Transition length", "Drag the edge of a transition on a cut",
     "A longer transition blends the two clips for more time.", std::nullopt},
    {"Hide a clip", "Right-click a clip \u2192 Switch off (\u21e7E)",
     "The clip stays on the timeline but is neither seen nor heard, and the export leaves it out.",
     std::nullopt},
    {"Go to a time", "Click the time above the timeline, or \u2318J",
     "Type 83, 1:23 or 1:23:12 (minutes, seconds, frames).", std::nullopt},
    {"Insert edit", "Right-click the timeline \u2192 Insert at the playhead",
     "Puts a clip in at the playhead and moves everything after it along.", std::nullopt},
    {"Keyframe graph", "Advanced \u2192 click a clip \u2192 Keyframes \u2192 Graph",
     "Shows how a value changes over time; drag the handles to ease in and out.", std::nullopt},
    {"Adjustment layer", "Advanced \u2192 Add \u2192 Adjustment layer",
     "A clip with no picture of its own: its filters and colour apply to everything beneath it.",
     std::nullopt},
    {"Multicam viewer", "Podcast project \u2192 the camera viewer above the timeline",
     "Shows every camera at once; press 1 to 4 to cut to one while it plays.", std::nullopt},
    {"Compound clips (nested sequences)",
     "Select clips \u2192 right-click \u2192 Make a compound clip (\u2325G)",
     "Several clips become one that moves and trims as one; double-click it to open it again.",
     std::nullopt},
    {"Group clips", "Select clips, then \u2318G",
     "Grouped clips move together; ungroup them from the same menu.", std::nullopt},
    {"Change the keyboard shortcuts",
     "Help \u2192 Features and Shortcuts \u2192 Keyboard shortcuts",
     "Click any key and press the one you want instead; + adds another key, right-click takes one "
     "away. Or pick a ready-made set: like Premiere Pro, Final Cut Pro or DaVinci Resolve.",
     std::nullopt},
    {"Save a look", "Right-click a clip \u2192 Save look",
     "Keeps a clip's filters, colour and crop under a name, for any clip later.", std::nullopt},
    {"Add-ons", "Home \u2192 Add-ons",
     "Packs that add to the program; each one says what it brings before you add it.",
     std::nullopt},
    {"Drag a copy", "\u2325 + drag a clip",
     "Leaves the clip where it was and drops a copy where you let go.", std::nullopt},
    {"Missing files", "Click the red clip \u2192 Find the file",
     "When a file was moved or renamed, point to it once and every clip that used it comes back.",
     std::nullopt},
    {"In and Out points", "I and O, or Timeline \u2192 In point / Out point",
     "Mark part of the timeline to export only that part; \u2325X clears the marks.",
     ShowMeTarget::Export},
    {"Trim to the playhead", "Q and W", "Q cuts a clip's start away up to the playhead, W its end.",
     std::nullopt},
    {"Move", "Drag a clip",
     "Drop it anywhere on the timeline; it snaps to other clips and to the playhead.",
     std::nullopt},
    {"Delete and close gaps", "\u21e7Delete",
     "Deletes the selection and pulls the later clips back so no gap is left at the cut.",
     std::nullopt},
    {"Gaps and the magnet", "The magnet button above the timeline (N)",
     "With the magnet on, clips close up and no gaps open when you move them.", std::nullopt},
    {"Select several clips", "\u21e7 or \u2318 + click, or drag a box on empty space",
     "Then move, delete or change them all at once.", std::nullopt},
    {"Tracks", "Advanced \u2192 the track headers left of the timeline",
     "Lock, hide or mute a track, or change its height.", std::nullopt},
    {"Markers", "M, or Timeline \u2192 Add marker",
     "Marks a moment; \u2191 and \u2193 jump between markers and cuts.", std::nullopt},
    {"Undo", "\u2318Z, and \u2318\u21e7Z to redo",
     "Every change can be undone, back to when the project was opened.", std::nullopt},
    {"Project files",
     "File \u2192 Save As\u2026 (\u2318\u21e7S), File \u2192 Open Project\u2026 (\u2318O)",
     "Projects save themselves as you work (Home \u2192 Recent projects). Save As also keeps one "
     "as a .tavelin file: double-click it to carry on exactly where you left off.",
     ShowMeTarget::Home},
    {"Big preview", "F, or the button under the preview",
     "Fills the window with the preview; F again brings the editor back.", std::nullopt},
    {"Sound level meter", "Advanced \u2192 the meter beside the preview",
     "Shows how loud the mix is while it plays; red means too loud.", std::nullopt},
    {"Volume keyframes", "Advanced \u2192 click a clip \u2192 Volume \u2192 add points",
     "Dip the music under a voice and bring it back up.", std::nullopt},
    {"Even out loudness", "Click a clip \u2192 Sound \u2192 Even out",
     "Brings quiet and loud parts closer, so nobody reaches for the volume.", std::nullopt},
    {"Colour wheels", "Advanced \u2192 click a clip \u2192 Colour \u2192 Wheels",
     "Shift shadows, midtones and highlights towards a colour.", std::nullopt},
    {"Auto colour and Match colour", "Click a clip \u2192 Colour \u2192 Auto or Match",
     "Auto fixes the white balance and exposure; Match makes one clip look like another.",
     std::nullopt},
    {"Film grain and glow", "Click a clip \u2192 Effects",
     "Adds the texture of film, or a soft glow around bright parts.", std::nullopt},
    {"Curves and scopes", "Advanced \u2192 click a clip \u2192 Colour \u2192 Curves",
     "Fine control of brightness and of each colour, with a waveform to check against.",
     std::nullopt},
    {"Podcast: edit videos from 2+ cameras", "Home \u2192 Podcast",
     "Lines the cameras up by their sound; cut between them as the talk plays.", std::nullopt},
    {"Cinematic mode", "Click a clip \u2192 Look \u2192 Cinematic",
     "Black bars and a film colour in one click.", std::nullopt},
    {"Try looks on a title", "Click a title \u2192 Styles",
     "Point at a style to see it on the preview before you choose it.", std::nullopt},
    {"Save draft", "File \u2192 Save (\u2318S)",
     "Keeps the project as it is now; it also saves itself as you work.", std::nullopt},
    {"Delete a track", "Right-click a track header \u2192 Delete track",
     "Takes the track away with every clip on it; Undo brings it back.", std::nullopt},
    {"Move a mask", "Click a clip \u2192 Mask, then drag on the preview",
     "Drag the mask's shape; its handles change the size and the softness.", std::nullopt},
    {"Moving stickers", "Stickers \u2192 Animated",
     "Stickers that move by themselves, for as long as they are on screen.", std::nullopt},
    {"Headline layout", "Text \u2192 Headline",
     "A big title at the top and the video below it, the way news clips look.", std::nullopt},
    {"Blurred background", "Click a clip \u2192 Fit \u2192 Blurred background",
     "Fills the empty space around a clip with a blurred copy of itself.", std::nullopt},
    {"Transition direction", "Click a transition \u2192 Direction",
     "Choose which way a slide or a wipe goes.", std::nullopt},
    {"Blur or remove the background", "Click a clip \u2192 Background",
     "Keeps the person sharp and blurs what is behind them, or takes it away.", std::nullopt},
    {"Captions on long videos", "Captions \u2192 Make captions",
     "Long recordings are heard in parts, so the first captions show up before the whole video is "
     "done.",
     std::nullopt},
    {"Best moments (long video into Shorts)", "Home \u2192 Best moments",
     "Finds the strongest parts of a long video and cuts a Short from each.", std::nullopt},
    {"Write the post", "Export \u2192 Write the post",
     "Suggests a title, a description and tags from what is said in the video.", std::nullopt},
    {"Your own AI account for posts", "Export \u2192 Write the post \u2192 Use my own account",
     "Writes posts through your own account at an AI service, with its key kept in the system "
     "keyring.",
     std::nullopt},
    {"Infographics", "Infographics",
     "Charts, counters and progress bars that animate over the video.",
     ShowMeTarget::InfographicsDrawer},
    {"Animated titles", "Text \u2192 Animated", "Titles that type, slide or pop on and off.",
     std::nullopt},
    {"Steady a shaky clip", "Click a clip \u2192 Steady",
     "Smooths out the shake of a handheld camera.", std::nullopt},
    {"Follow something with a mask", "Click a clip \u2192 Mask \u2192 Follow",
     "The mask moves along with what you drew it around.", std::nullopt},
    {"Colour inside a mask only", "Click a clip \u2192 Mask \u2192 Colour",
     "Changes the colour of the masked part and leaves the rest.", std::nullopt},
    {"Pin text or a sticker to something", "Click a text or a sticker \u2192 Pin",
     "It stays on a moving thing in the video.", std::nullopt},
    {"Masks and blurring", "Click a clip \u2192 Mask \u2192 Blur",
     "Blur a face, a number plate or a screen.", std::nullopt},
    {"Word-by-word captions", "Captions \u2192 Style", "Each word lights up as it is spoken.",
     ShowMeTarget::CaptionsDrawer},
    {"More templates, styles and stickers", "Home \u2192 Add-ons",
     "Packs of templates, caption styles and stickers to add.", ShowMeTarget::Templates},
    {"Colour LUTs", "Advanced \u2192 click a clip \u2192 Colour \u2192 LUT",
     "Apply a .cube colour look from a camera maker or a colourist.", std::nullopt},
};

// These rows all use std::nullopt, which means there is no target at all. That differs from a
// target without a drawer: show_me_needs_project and show_me_drawer both take a plain
// ShowMeTarget, so a caller has to check that the optional holds a value before asking them about
// a topic.
constexpr HelpTopic kOnThePreview[] = {
    {"Move, resize and rotate", "Click a clip on the preview",
     "Drag to move it, a corner to resize it, the round handle to rotate it.", std::nullopt},
    {"Safe zones", "The shield button under the preview",
     "Shows where each app's buttons and captions cover the picture.", std::nullopt},
    {"Change the shape", "The format button under the preview",
     "Switch between vertical, square and wide; the clips are placed again to fit.", std::nullopt},
};

// Every row here has a target, and it agrees with the first step of the path: "Captions" goes with
// CaptionsDrawer and "Words" with WordsDrawer. Change both together, or the written directions and
// the target will lead to different places. The first text also promises that speech is recognised
// on this computer with no upload, so it has to be reworded if captioning ever works another way.
constexpr HelpTopic kWordsAndCaptions[] = {
    {"Automatic captions", "Captions \u2192 Make captions",
     "Turns speech into captions on this computer; nothing is uploaded.",
     ShowMeTarget::CaptionsDrawer},
    {"Edit by words", "Words", "Delete words from the text and the video is cut to match.",
     ShowMeTarget::WordsDrawer},
    {"Remove pauses", "Words \u2192 Remove pauses",
     "Cuts the silences between sentences; music on other tracks is left alone.",
     ShowMeTarget::WordsDrawer},
    {"Remove filler words", "Words \u2192 Remove fillers",
     "Cuts \u201cum\u201d, \u201cuh\u201d and the like.", ShowMeTarget::WordsDrawer},
    {"Save captions as .srt", "Captions \u2192 Save .srt",
     "A subtitle file for YouTube or other players.", ShowMeTarget::CaptionsDrawer},
};

// The targets differ in what they require. For TextDrawer show_me_needs_project returns true,
// while for BrandKit it returns false, because the brand kit is reached from Home and not from
// inside a project.
constexpr HelpTopic kText[] = {
    {"Titles", "Text", "Add a title, then type on the preview.", ShowMeTarget::TextDrawer},
    {"Text styles", "Click a title \u2192 Styles",
     "Fonts, colours, outlines and shadows in one click.", ShowMeTarget::TextDrawer},
    {"Brand kit", "Home \u2192 Brand kit", "Your logo, colours and fonts, ready in every project.",
     ShowMeTarget::BrandKit},
};

// Only "Keyframes" has a target in this table; the other paths mostly begin with a clip the user
// has to pick. Some texts repeat facts that live in the features themselves and are not read from
// them. The speed range is one: at a quarter speed a 10 second clip lasts 40 seconds, at four
// times 2.5 seconds. The tour row is another, as it both counts and lists its four pointers, so
// count and list must change together.
constexpr HelpTopic kLookAndSound[] = {
    {"Fit, Fill and rotate", "Click a clip \u2192 Fit",
     "Fit shows the whole picture, Fill covers the frame; turn clips filmed sideways.",
     std::nullopt},
    {"Follow face (auto-reframe)", "Click a clip \u2192 Fit \u2192 Follow face",
     "Keeps the speaker in frame when a wide video becomes vertical.", std::nullopt},
    {"Stop or cancel", "Esc",
     "Closes menus and windows, clears the selection and stops a task that is running.",
     std::nullopt},
    {"Add a track", "Advanced \u2192 + Track above the track headers",
     "A new video or audio track for layering clips.", std::nullopt},
    {"Filters", "Click a clip \u2192 Filters", "Ready-made colour looks; point at one to try it.",
     std::nullopt},
    {"Green screen", "Click a clip \u2192 Effects \u2192 Green screen",
     "Removes a green or blue background so the clip below shows through.", std::nullopt},
    {"Copy and paste a look", "Right-click a clip \u2192 Copy look, then Paste look on another",
     "Copies filters, colour and crop, not the clip itself.", std::nullopt},
    {"Speed", "Click a clip \u2192 Speed",
     "Slower or faster, from a quarter to four times; voices keep their pitch.", std::nullopt},
    {"Speed ramps", "Click a clip \u2192 Speed \u2192 Ramp",
     "The speed changes smoothly within one clip.", std::nullopt},
    {"Freeze frame and play backwards", "Right-click a clip \u2192 Freeze frame or Reverse",
     "Hold one picture for a while, or run the clip in reverse.", std::nullopt},
    {"Zoom in slowly, or on a spot", "Click a clip \u2192 Zoom",
     "A slow push in, or a zoom to the spot you click on the preview.", std::nullopt},
    {"Animate", "Click a clip \u2192 Animate", "Make a clip fly, fade or bounce in and out.",
     std::nullopt},
    {"Show the tour again", "Help \u2192 Show the tour again",
     "Four quick pointers at the main controls: add videos, the clip tools, captions and Export.",
     std::nullopt},
    {"Keyframes", "Advanced \u2192 click a clip \u2192 the diamond beside a setting",
     "Set a value at two times and it changes between them.", ShowMeTarget::AdvancedMode},
    {"Transitions", "Drag a transition onto a cut", "Fades, slides and wipes between two clips.",
     std::nullopt},
    {"Volume and fades", "Click a clip \u2192 Sound", "Louder, quieter, fade in and fade out.",
     std::nullopt},
    {"Reduce noise", "Click a clip \u2192 Sound \u2192 Reduce noise",
     "Takes hum and hiss out of a voice.", std::nullopt},
    {"Extract audio", "Right-click a clip \u2192 Extract audio",
     "Puts the clip's sound on its own track to edit apart.", std::nullopt},
    {"Beat sync", "Click the song \u2192 Beat sync",
     "Marks the beats of the music so cuts land on them.", std::nullopt},
};

// The two rows fall on opposite sides of show_me_needs_project: Export gives true, since there
// must be something to export, and Home gives false.
constexpr HelpTopic kShare[] = {
    {"Export", "Export button, or \u2318E",
     "Pick where you'll post it; size, quality and time left are shown. Exports use your "
     "computer's video encoder.",
     ShowMeTarget::Export},
    {"Projects save themselves", "Home \u2192 Recent projects",
     "Every change is kept as you work; close any time and carry on later.", ShowMeTarget::Home},
};

}  // namespace

// The order here is the order in which help_matching_titles returns its results. The size is
// written out, so adding a section means raising the 7: too many rows fail to compile, but too few
// compile and leave empty-initialised sections at the end. The outer braces belong to std::array
// and the inner ones to the array inside it. The topic arrays have static storage, so a section
// can refer to them for the whole run of the program.
const std::array<HelpSection, 7> HELP_SECTIONS = {{
    {"Start", kStart},
    {"Add and arrange", kAddAndArrange},
    {"On the preview", kOnThePreview},
    {"Words and captions", kWordsAndCaptions},
    {"Text", kText},
    {"Look and sound", kLookAndSound},
    {"Share", kShare},
}};

// The first value is an identifier written by hand, not derived from the question as
// help_topic_slug does for topics, so a question can be reworded without changing its key.
// Identifiers should stay unique. These entries are not part of HELP_SECTIONS, so
// help_matching_titles never returns them. As with the topics, std::nullopt marks an answer
// without a place to point at.
const std::array<HowToEntry, 5> HOW_TO_ENTRIES = {{
    {"howto-short", "How do I make a Short?",
     "On Home, click Make a Short from a video and pick a video. It becomes vertical, with "
     "captions.",
     ShowMeTarget::Home},
    {"howto-youtube", "How do I make a YouTube video?",
     "On Home, click Blank project and choose YouTube video. Add clips, then Export.",
     ShowMeTarget::Home},
    {"howto-captions", "How do I add captions?",
     "Open Captions on the left and click Make captions.", ShowMeTarget::CaptionsDrawer},
    {"howto-zoom", "How do I zoom in slowly?", "Click a clip, then Zoom, then Slow zoom in.",
     std::nullopt},
    {"howto-export", "How do I export?",
     "Click Export at the top right and choose where you will post it.", ShowMeTarget::Export},
}};

// A row holds the component, who made it and its licence. One row may cover several components
// only when both the maker and the licence are the same, as with the five language models listed
// together; the Malayalam and Bengali models have rows of their own. Update the row when a bundled
// component is swapped or its licence changes, since nothing here is read from the component
// itself.
const std::array<CreditRow, 8> OPEN_SOURCE_CREDITS = {{
    {"Whisper (speech recognition)", "OpenAI", "MIT"},
    {"whisper.cpp (runs Whisper on your computer)", "Georgi Gerganov and contributors", "MIT"},
    {"Silero VAD (finds speech and pauses)", "Silero Team", "MIT"},
    {"whisper-hindi-small, whisper-tamil-small, whisper-telugu-small, whisper-kannada-small, "
     "whisper-gujarati-small",
     "Vasista Sai Lodagala with the SPRING Lab of IIT Madras", "Apache-2.0"},
    {"Whisper-small-Malayalam", "Its authors", "Apache-2.0"},
    {"Bengali speech model (a Whisper medium model for Bengali)", "Its authors", "Apache-2.0"},
    {"FFmpeg (video and audio)", "The FFmpeg developers", "LGPL"},
    {"Noto fonts", "Google and the Noto project", "SIL Open Font Licence"},
}};

const std::array<MouseGesture, 8> MOUSE_GESTURES = {{
    {"\u21e7 or \u2318 + click", "Select several clips"},
    {"Drag on empty space", "Select clips in a box"},
    {"\u2325 + drag", "On a clip: drag a copy. On a cut: roll"},
    {"\u2325\u2318 + drag", "Slip the clip (other footage, same place)"},
    {"Right-click", "More actions for clips, gaps, tracks and media"},
    {"Click the time", "Go to a time you type"},
    {"Drag a clip's ends", "Trim"},
    {"\u2318 + scroll", "Zoom the timeline"},
}};

// Works by exclusion: the three targets listed can be shown without an open project, and any other
// value gives true. A newly added ShowMeTarget is therefore treated as needing a project until it
// is named here.
bool show_me_needs_project(ShowMeTarget target) {
    // The comparisons must be joined with &&. A target cannot equal two enumerators at once, so
    // with || at least one inequality would hold every time and the result would be true even for
    // Home.
    return target != ShowMeTarget::Home && target != ShowMeTarget::Templates &&
           target != ShowMeTarget::BrandKit;
}

// Turns a target into a zero-based drawer index by its numeric value, so it depends on the order
// of the enumerators: the drawers must occupy 1 to 7 without gaps, in the order the index is used.
// Value 1 gives 0 and 7 gives 6, while 0 and 8 give no index. Inserting or reordering enumerators
// shifts the result without any compile error.
std::optional<std::size_t> show_me_drawer(ShowMeTarget target) {
    // A scoped enum does not convert to a number by itself, hence the cast. The unsigned type
    // rules out negative values, so the lower bound below only has to keep out 0.
    const auto v = static_cast<std::uint8_t>(target);
    // The range check has to come before the subtraction: for 0, an unsigned minus 1 would wrap
    // round to the largest std::size_t instead of giving -1. Index 0 is a real result, so callers
    // should test whether the optional holds a value and not whether the index is nonzero.
    if (v >= 1 && v <= 7) return std::size_t{v} - 1;
    // Reached by targets that are not drawers, such as Home, for which show_me_needs_project may
    // still be asked separately.
    return std::nullopt;
}

// Returns the titles of matching topics in table order, section by section, with no ranking and no
// removal of duplicates: two matching topics with equal titles would both be listed. The views
// refer to the constant tables and not to the query, so they stay valid after the query string is
// gone. The vector is empty when nothing matches.
std::vector<std::string_view> help_matching_titles(std::string_view query) {
    // The query is split once, before the loops, because the words are the same for every topic. A
    // blank query gets no special treatment here; what it yields follows from how
    // help_entry_matches handles the word list it is given.
    const std::vector<std::string> words = help_search_words(query);
    std::vector<std::string_view> out;
    // Path and explanation are passed along with the title, so a topic can be found by a word its
    // title lacks, such as "hiss" for "Reduce noise". The section heading is not passed, so a word
    // that occurs only in a heading finds nothing.
    for (const HelpSection& s : HELP_SECTIONS)
        for (const HelpTopic& t : s.topics)
            if (help_entry_matches(words, t.title, t.where, t.text)) out.push_back(t.title);
    return out;
}

// Derives a topic's identifier from its title, which means that rewording a title can change the
// identifier and anything keyed by it. No counter is added, so two titles that reduce to the same
// slug would share one identifier.
std::string help_topic_slug(std::string_view title) {
    // Kept as a local std::string because the loop below shortens it in place. That loop repeats
    // until the prefix is gone, so "menu-menu-x" becomes "x", while a "menu-" further inside the
    // slug is left alone. The 5 is the length of "menu-" and has to change with it.
    std::string slug = slug_element_id(title);
    while (slug.starts_with("menu-")) slug.erase(0, 5);
    // Can be empty, for instance when the slug consisted of nothing but the prefix.
    return slug;
}

}  // namespace tavelin::app

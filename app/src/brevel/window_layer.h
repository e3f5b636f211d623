#pragma once
#include <cstdint>

namespace tavelin::app {

// The window's layers from bottom to top; a later one paints above an earlier one.
enum class WindowLayer : std::uint8_t {
    MenuBar = 1,
    NoticeBanner,
    MainContent,
    FormatMenu,
    ExportDialog,
    TemplatePicker,
    BrandKit,
    RecordingPanel,
    ContextMenu,
    RenameDialog,
    HomeProjectMenu,
    EditorProjectMenu,
    GoToTime,
    HelpPanel,
    PasteLook,
    AddOns,
    PostsPanel,
    BestMoments,
    PodcastDialog,
    Welcome,
    FormatChooser,
    Tour,
    DownloadAsk,
    Settings,
    CaptionLanguage,
    ScreenRecordingSetup,
    ReviewCard,
    Feedback,
    OpenMenu,
    StatusNotice,
};

}  // namespace tavelin::app

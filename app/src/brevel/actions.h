#pragma once
// The editor's actions. Keys, menus and buttons reach them by name; the root element of the
// view handles them.
#include <string_view>

#include "ui/ui.h"

namespace tavelin::app::brevel {

// The formatter moves these continuations back and forth on every run.
// clang-format off
#define TAVELIN_BREVEL_ACTIONS(X)                                                                  \
    X(PlayPause)                                                                                   \
    X(ShuttleBack) X(ShuttleStop) X(ShuttleForward) X(StepBack) X(StepForward) X(JumpBack)         \
        X(JumpForward) X(PrevEdit) X(NextEdit) X(GoToStart) X(GoToEnd) X(GoToTime) X(ToggleLoop)   \
            X(ToggleBigPreview) X(Split) X(DeleteSelection) X(RippleDelete) X(TrimStartToPlayhead) \
                X(TrimEndToPlayhead) X(NudgeLeft) X(NudgeRight) X(SlipLeft) X(SlipRight)           \
                    X(DefaultTransition) X(ToggleDisabled) X(GroupClips) X(UngroupClips)           \
                        X(MakeCompound) X(BreakApart) X(BleepHere) X(MarkIn) X(MarkOut)            \
                            X(ClearInOut) X(AddMarker) X(Undo) X(Redo) X(CutClips) X(CopyClips)    \
                                X(PasteClips) X(DuplicateClip) X(CopyLook) X(PasteLook)            \
                                    X(SelectAll) X(SelectForward) X(ZoomIn) X(ZoomOut)             \
                                        X(ZoomToFit) X(ToggleSnapping) X(Camera1) X(Camera2)       \
                                            X(Camera3) X(Camera4) X(Dismiss) X(ShowShortcuts)      \
                                                X(NewProject) X(OpenProject) X(SaveProject)        \
                                                    X(SaveProjectAs) X(ImportMedia) X(ExportVideo) \
                                                        X(ShowProjectsFolder) X(GoHome)            \
                                                            X(ShowSettings) X(ShowTour)            \
                                                                X(RateTavelin) X(ReportProblem)    \
                                                                    X(ContactSupport)              \
                                                                        X(CheckForUpdates)

#define TAVELIN_DECLARE_ACTION(Name)                                \
    struct Name : ui::UnitAction<Name> {                            \
        static constexpr std::string_view kName = "brevel::" #Name; \
    };
TAVELIN_BREVEL_ACTIONS(TAVELIN_DECLARE_ACTION)
#undef TAVELIN_DECLARE_ACTION
// clang-format on

// Enters every action above in the toolkit's registry, so the shortcut file and the menus
// can build them from their names. Safe to call more than once.
void register_actions();

}  // namespace tavelin::app::brevel

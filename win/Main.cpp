/*
 * Sets up the common controls, random source, boxes and main window, then pumps messages until the
 * loop ends.
 */
#include <windows.h>

#include <commctrl.h>

#include "ExplanationWindow.h"
#include "RandomSource.h"
#include "SystemBoxes.h"
#include "TrainerWindow.h"

// The trainer takes no arguments and reads no settings: it works in the
// current folder.
int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_TAB_CLASSES};
    InitCommonControlsEx(&controls);
    tiklar::TimeSeededRandom random;
    tiklar::win::SystemBoxes boxes;
    tiklar::win::TrainerWindow trainer(instance, random, boxes);
    // The window takes the boxes in its constructor, so its handle can be given to them only now.
    boxes.SetOwner(trainer.Handle());
    ShowWindow(trainer.Handle(), show);
    UpdateWindow(trainer.Handle());
    MSG message;
    // Zero means WM_QUIT and -1 an error; both end the loop.
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (trainer.TakesKey(message))
            continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}

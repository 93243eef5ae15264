/*
 * Windows glue for the main window: holding or releasing session end with a reason converted from
 * Windows-1250, and picking out device-change events that may touch serial ports.
 */
#include "app/SessionEnd.h"

#include <dbt.h>

#include "app/Texts.h"
#include "base/Cp1250.h"

namespace brenvik {

void HoldSessionEnd(HWND window, bool hold) {
    if (hold)
        ShutdownBlockReasonCreate(window, WideFromCp1250(LoadText(kTextSessionEndHeld)).c_str());
    else
        ShutdownBlockReasonDestroy(window);
}

bool MayChangePorts(WPARAM event) {
    return event == DBT_DEVICEARRIVAL || event == DBT_DEVICEREMOVECOMPLETE || event == DBT_DEVNODES_CHANGED;
}

}  // namespace brenvik

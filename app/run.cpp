// The run's carried values and resources, next to the fields they touch.
#include "app/run.h"

#include "app/show_clock.h"
#include "app/show_state.h"
#include "elements/light_ring.h"

void resetCarriedValues()
{
    resetShowClock();
    showState.scene = 0;
    showState.sceneTime = 0.0;
    showState.cameraShift = 0.0;
    showState.cameraX = 0.0f;
    showState.cameraEndX = 0.0f;
    showState.cameraY = 0.0;
    showState.cameraTravel = 0.0;
    showState.tunnelDepth = 0.0f;
    resetRingRadii();
}

void releaseRun()
{
    if (showState.quadric)
        gluDeleteQuadric(showState.quadric);
    showState.quadric = nullptr;
}

/* Links against Planeplot's import library, as a plain C host built with the
 * published header would, and calls through it: the decorated stdcall
 * symbols must reach the plain exported names. */
#include "planeplot/planeplot.h"

#include <stdio.h>

/* Nothing here calls Init, and the graph count and view checks depend on that: they expect calls
   on a created but uninitiated drawer to return 0. */
int main(void) {
    PlaneplotHandle handle = 0;
    /* Neither 0 nor 1, so a 0 read back later must have been written by the call. */
    int initiated = 7;
    int count = 7;
    int failed = 0;

    /* Every later check except the version one needs this handle, so a failure ends the run at
       once, without the summary line. */
    if (Planeplot_Create(&handle) != 1 || handle == 0) {
        printf("create through the import library: FAILED\n");
        return 1;
    }
    printf("create through the import library: ok\n");

    if (Planeplot_GetInitiated(handle, &initiated) == 1 && initiated == 0) {
        printf("get initiated: ok\n");
    } else {
        printf("get initiated: FAILED (initiated %d)\n", initiated);
        ++failed;
    }
    if (Planeplot_GraphCount(handle, &count) == 0 && count == 7) {
        printf("graph count before init fails, output untouched: ok\n");
    } else {
        printf("graph count before init fails, output untouched: FAILED (count %d)\n", count);
        ++failed;
    }
    {
        /* Starts at 0, so a nonzero value after the read shows that the setting was stored. */
        PlaneplotBool adaptive = 0;
        if (Planeplot_SetAdaptiveSampling(handle, 1) == 1 && Planeplot_GetAdaptiveSampling(handle, &adaptive) == 1 &&
            adaptive) {
            printf("adaptive sampling set and read before init: ok\n");
        } else {
            printf("adaptive sampling set and read before init: FAILED\n");
            ++failed;
        }
    }
    {
        int major = -1, minor = -1, patch = -1;
        double bound = 0.0;
        if (Planeplot_GetVersion(&major, &minor, &patch) == 1 && major == PLANEPLOT_VERSION_MAJOR &&
            minor == PLANEPLOT_VERSION_MINOR && patch == PLANEPLOT_VERSION_PATCH) {
            printf("version of the header: ok\n");
        } else {
            printf("version of the header: FAILED (%d.%d.%d)\n", major, minor, patch);
            ++failed;
        }
        /* One variable serves as all four outputs: if it is still 0.0, no nonzero bound was
           written. The chain stops at the first call that does not return 0. */
        if (Planeplot_GetView(handle, &bound, &bound, &bound, &bound) == 0 &&
            Planeplot_SetView(handle, -1.0, 1.0, -1.0, 1.0) == 0 && Planeplot_ResetView(handle) == 0 &&
            Planeplot_HandleMouseWheel(handle, 0, 0, PLANEPLOT_WHEEL_NOTCH) == 0 && bound == 0.0) {
            printf("view control before init fails: ok\n");
        } else {
            printf("view control before init fails: FAILED\n");
            ++failed;
        }
    }
    if (Planeplot_Destroy(handle) == 1) {
        printf("destroy: ok\n");
    } else {
        printf("destroy: FAILED\n");
        ++failed;
    }
    /* 7 is the number of checks including create, so it must change when one is added; two
       failures print "5 passed, 2 failed". */
    printf("%d passed, %d failed\n", 7 - failed, failed);
    return failed ? 1 : 0;
}

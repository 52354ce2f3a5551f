/* Links against Planeplot's import library, as a plain C host built with the
 * published header would, and calls through it: the decorated stdcall
 * symbols must reach the plain exported names. */
#include "planeplot/planeplot.h"

#include <stdio.h>

int main(void) {
    PlaneplotHandle handle = 0;
    int initiated = 7;
    int count = 7;
    int failed = 0;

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
        PlaneplotBool adaptive = 0;
        if (Planeplot_SetAdaptiveSampling(handle, 1) == 1 && Planeplot_GetAdaptiveSampling(handle, &adaptive) == 1 &&
            adaptive) {
            printf("adaptive sampling set and read before init: ok\n");
        } else {
            printf("adaptive sampling set and read before init: FAILED\n");
            ++failed;
        }
    }
    if (Planeplot_Destroy(handle) == 1) {
        printf("destroy: ok\n");
    } else {
        printf("destroy: FAILED\n");
        ++failed;
    }
    printf("%d passed, %d failed\n", 5 - failed, failed);
    return failed ? 1 : 0;
}

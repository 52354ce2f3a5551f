/* The 2D header needs nothing included before it, and twice does no harm. */
#include "planeplot/planeplot.h"
#include "planeplot/planeplot.h"

/* Hosts read a bool output as one byte, whichever language they are in. */
typedef char planeplot_bool_is_one_byte[sizeof(PlaneplotBool) == 1 ? 1 : -1];

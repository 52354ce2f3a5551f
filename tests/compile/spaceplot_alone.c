/* The 3D header needs nothing included before it, and twice does no harm. */
#include "spaceplot/spaceplot.h"
#include "spaceplot/spaceplot.h"

/* The colour outputs of the property callbacks are single bytes. */
typedef char spaceplot_colour_is_one_byte[sizeof(unsigned char) == 1 ? 1 : -1];

// The same host translation unit, compiled as C++.
#include "host_shape.c"

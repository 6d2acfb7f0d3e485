// The implementation of tinyobjloader for the OBJ anchor, compiled once here (its header holds
// it), with its default single-precision values.
#define TINYOBJLOADER_IMPLEMENTATION
#include <tiny_obj_loader.h>

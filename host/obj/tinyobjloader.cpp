// The implementation of tinyobjloader, compiled once for this library (its header holds it).
#define TINYOBJLOADER_IMPLEMENTATION
#include <tiny_obj_loader.h>

/*
 * Defines the abstract writer's destructor out of line; it neither calls CloseFile nor frees
 * fileName.
 */
#include "common/io/file_format.h"

CHqFileFormat::~CHqFileFormat() = default;

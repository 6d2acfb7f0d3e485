/*
 * Defines the abstract reader's destructor out of line; fileName is a plain pointer and is not
 * freed here.
 */
#include "common/io/file_parser.h"

CHqFileParser::~CHqFileParser() = default;

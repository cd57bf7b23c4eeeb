// The configuration reader: the language of brevant's configuration files
// and of the product's rule and event-builder files, read into a tree of
// values with substitutions, includes, fallbacks and conversions. It depends
// on nothing else of the project. This header is everything the rest of the
// program uses.
#pragma once

#include "hocon/config.h"
#include "hocon/result.h"
#include "hocon/tree.h"

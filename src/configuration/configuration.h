// The configuration reader: everything the rest of the program uses.
#pragma once

#include "configuration/config.h"
#include "configuration/hocon/error.h"
#include "configuration/hocon/object.h"
#include "configuration/hocon/parser.h"
#include "configuration/hocon/root.h"
#include "configuration/hocon/value.h"

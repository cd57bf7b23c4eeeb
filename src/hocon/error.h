// Until the callers read results: the reader's failure, also thrown.
#pragma once

#include "hocon/result.h"
#include "hocon/tree.h"

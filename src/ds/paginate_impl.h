// Paginate's template body (included by ds/ds.h).
#pragma once

/*
 * Defines the single instance GetInstance returns, with both counts at one.
 */
#include "Source/Threading/ProcessorInfo.h"

namespace Ombrel
{

ProcessorInfo ProcessorInfo::instance;

} // namespace Ombrel

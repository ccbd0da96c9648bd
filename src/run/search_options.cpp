// The options of a search from what the user asked for.

#include "run/search_options.h"

#include "run/thread_count.h"

namespace wendax {

SearchOptions MakeSearchOptions(const SearchSettings& settings) {
  SearchOptions options;
  options.fThreshold = settings.fThreshold;
  options.bCheckType = settings.bCheckType;
  options.bOemConvert = settings.bOemConvert;
  options.walk.bFollowLinks = settings.bFollowLinks;
  options.nThreads = settings.nThreads ? *settings.nThreads : DefaultThreadCount();
  return options;
}

}  // namespace wendax

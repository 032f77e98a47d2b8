#include "content/build_list.h"
#include "content/tuning/tuning_layout.h"

namespace content {

// The tuning screen: the current car with its categories, paint panels and fitment sliders.
void BuildTuning(engine::World& w) {
    BuildTuningScene(w);
}

}  // namespace content

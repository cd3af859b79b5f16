#pragma once
// What the windows beside the view are told when the inspection model changes.

namespace inspect {

// What changed: the data (a load: every derived result is new) or only how they are shown
// (a run of the transform, the tenfold scale turned on or off).
enum class Change { data, display };

class ModelObserver {
public:
    virtual ~ModelObserver() = default;
    // Called after the change, with the model already holding it.
    virtual void OnModelChanged(Change change) = 0;
};

} // namespace inspect

#pragma once

namespace eng {

// A deferred change of the object tree, queued with Engine::PushEvent and committed once per frame
// after every scene, layer and object has updated.
class ICommitable {
public:
    virtual ~ICommitable() = default;
    virtual void Commit() = 0;
};

}  // namespace eng

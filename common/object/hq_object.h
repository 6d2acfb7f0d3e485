#pragma once

// The root of the plug-in's classes: a virtual destructor only, so that any of them can be
// deleted through this base.
class CHqObject {
public:
    virtual ~CHqObject() = default;
};

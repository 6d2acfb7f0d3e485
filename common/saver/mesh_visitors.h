#pragma once

#include "common/object/visitor.h"

class CHqSceneSaver;

// The visitors of the saver's mesh visits: each takes one progress step, then calls the saver's
// slot for the element that the host made current, and always asks the host to go on.

class CPointVisitor : public CHqImpl_AbstractVisitor {
public:
    explicit CPointVisitor(CHqSceneSaver& saver) : saver_(saver) {}
    [[nodiscard]] hqresult VisitOne() override;

private:
    CHqSceneSaver& saver_;
};

class CEdgeVisitor : public CHqImpl_AbstractVisitor {
public:
    explicit CEdgeVisitor(CHqSceneSaver& saver) : saver_(saver) {}
    [[nodiscard]] hqresult VisitOne() override;

private:
    CHqSceneSaver& saver_;
};

class CPolyVisitor : public CHqImpl_AbstractVisitor {
public:
    explicit CPolyVisitor(CHqSceneSaver& saver) : saver_(saver) {}
    [[nodiscard]] hqresult VisitOne() override;

private:
    CHqSceneSaver& saver_;
};

// Stops a map enumeration on its first map, as CFirstMapVisitor does, and notes that it ran: a
// failed enumeration that never reached the visitor is the host's own failure, not the stop.
class CNotingFirstMapVisitor : public CFirstMapVisitor {
public:
    [[nodiscard]] hqresult VisitOne() override {
        ran = true;
        return CFirstMapVisitor::VisitOne();
    }

    bool ran = false;
};

/*
 * Hands mesh elements to the saver; with ResultOk as the fixed answer, a visit stops the
 * enumeration only by raising.
 */
#include "common/saver/mesh_visitors.h"

#include "common/saver/scene_saver.h"

hqresult CPointVisitor::VisitOne() {
    saver_.Step();
    saver_.OnPoint();
    return ResultOk;
}

hqresult CEdgeVisitor::VisitOne() {
    saver_.Step();
    saver_.OnEdge();
    return ResultOk;
}

hqresult CPolyVisitor::VisitOne() {
    saver_.Step();
    saver_.OnPolygon();
    return ResultOk;
}

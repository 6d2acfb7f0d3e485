#pragma once

#include "common/object/hq_guid.h"

// The identifiers of every interface that crosses the host boundary, defined once in
// hq_interface_ids.cpp. Each is 16 bytes in the layout of HqGuid.

// Every object answers the unknown identifier with its first interface.
extern const HqGuid IID_IHqUnknown;

// Host interfaces that the plug-in keeps in wrappers.
extern const HqGuid IID_IHqItem;
extern const HqGuid IID_IHqMessage;
extern const HqGuid IID_IHqLog;
extern const HqGuid IID_IHqLogEntry;
extern const HqGuid IID_IHqMonitor;
extern const HqGuid IID_IHqItemGraph;
extern const HqGuid IID_IHqScene;
extern const HqGuid IID_IHqSceneGraph;
extern const HqGuid IID_IHqSceneSubset;
extern const HqGuid IID_IHqChannelGraph;
extern const HqGuid IID_IHqChannelRead;
extern const HqGuid IID_IHqChannelWrite;
extern const HqGuid IID_IHqStringTag;
extern const HqGuid IID_IHqMeshFilter;
extern const HqGuid IID_IHqPoint;
extern const HqGuid IID_IHqPolygon;
extern const HqGuid IID_IHqMesh;
extern const HqGuid IID_IHqEdge;
extern const HqGuid IID_IHqMeshMap;
extern const HqGuid IID_IHqLocator;
extern const HqGuid IID_IHqTriangleGroup;
extern const HqGuid IID_IHqTriangleSurface;
extern const HqGuid IID_IHqItemCollection;
extern const HqGuid IID_IHqSceneLoaderTarget;
extern const HqGuid IID_IHqLoaderInfo;
extern const HqGuid IID_IHqVMapPacketTranslation;
extern const HqGuid IID_IHqItemPacketTranslation;
extern const HqGuid IID_IHqTexture;
extern const HqGuid IID_IHqVisitor;
extern const HqGuid IID_IHqObject;

// The plug-in's module and servers, and the host services found through the context.
extern const HqGuid IID_IHqModule;
extern const HqGuid IID_IHqTagDescription;
extern const HqGuid IID_IHqNeedContext;
extern const HqGuid IID_IHqLoader;
extern const HqGuid IID_IHqSaver;
extern const HqGuid IID_IHqIdentifierService;
extern const HqGuid IID_IHqThreadService;

// Host services whose identifiers this project fixed for itself.
extern const HqGuid IID_IHqSceneService;
extern const HqGuid IID_IHqSelectionService;
extern const HqGuid IID_IHqLogService;
extern const HqGuid IID_IHqMessageService;

// The text form of IID_IHqThreadService: the cache's own lock is made from the service found
// through this text.
extern const char* const kThreadServiceIdText;

// Every identifier of this header with its interface name, for diagnostics and tests.
struct HqNamedInterfaceId {
    const char* name;
    const HqGuid* id;
};
extern const HqNamedInterfaceId kHqInterfaceIds[];
extern const int kHqInterfaceIdCount;

// The name of the interface with that identifier ("IHqItem"), or null for an identifier not in
// the list.
const char* HqInterfaceName(const HqGuid& id);

/*
 * Holds the one definition of each interface identifier and a table that leads from an identifier
 * back to its interface name. The identifiers are written as registry text and turned into 16-byte
 * values by HqGuidConstant; the table points at those same objects, and HqInterfaceName searches
 * it by value. Nothing here changes after initialisation, so reading needs no lock. Including the
 * header matters for more than the types: a const object at namespace scope is local to its file
 * unless an extern declaration comes first.
 */
#include "common/object/hq_interface_ids.h"

// Constant-initialised from their text form, so that no static constructor runs before them.
constexpr HqGuid kUnknownId = HqGuidConstant("00000000-0000-0000-0000-0000000000C4");
// Takes its value from the constexpr object above. Thirteen fields' worth of zeros are not a null
// identifier: the last byte, data4[7], is 0xC4, and comparison covers it like the others.
const HqGuid IID_IHqUnknown = kUnknownId;

// The first three groups become numbers and the last two stay bytes in written order: here data1
// is 0x7FF2D6D5, data2 0x5E28, data3 0x4650 and data4 starts 93 ED. In little-endian memory the
// value therefore begins D5 D6 F2 7F, not 7F F2.
const HqGuid IID_IHqItem = HqGuidConstant("7FF2D6D5-5E28-4650-93ED-89FF257F9629");
const HqGuid IID_IHqMessage = HqGuidConstant("DDDBF46A-0865-4AB7-9962-72E7B477FD22");
const HqGuid IID_IHqLog = HqGuidConstant("1890538F-D64C-478C-8472-228B7C9AB1DF");
const HqGuid IID_IHqLogEntry = HqGuidConstant("E83679B2-DB4D-4D90-B81B-5F786D212FB3");
const HqGuid IID_IHqMonitor = HqGuidConstant("2B514D4C-5142-4687-BCEF-B0FD44A33146");
const HqGuid IID_IHqItemGraph = HqGuidConstant("C34D7C65-031A-4C9D-8C01-3187D383937B");
const HqGuid IID_IHqScene = HqGuidConstant("FF870F44-FED9-4DBC-95BA-2972A43FC936");
const HqGuid IID_IHqSceneGraph = HqGuidConstant("FE07D3C5-C7E4-46AF-8F0A-5AB173D48445");
const HqGuid IID_IHqSceneSubset = HqGuidConstant("BC46E557-A612-4820-85F8-122D0FF5521C");
const HqGuid IID_IHqChannelGraph = HqGuidConstant("F70C8AD7-C15F-42E7-98F6-4C4C7F6D577E");
const HqGuid IID_IHqChannelRead = HqGuidConstant("D5A8C4FD-151C-4D8B-97E1-6E1B4087886B");
const HqGuid IID_IHqChannelWrite = HqGuidConstant("91BFE3B8-16C6-4195-BFE5-3F0E3C0C5C57");
const HqGuid IID_IHqStringTag = HqGuidConstant("C2004BC7-6A90-4BD3-BDF7-B375C790DB70");
const HqGuid IID_IHqMeshFilter = HqGuidConstant("9AA6236A-CF0F-4E72-B8F3-20BBC5532B61");
const HqGuid IID_IHqPoint = HqGuidConstant("37B477FE-ED3C-4EDC-A4A8-9BB24F58A4E6");
const HqGuid IID_IHqPolygon = HqGuidConstant("DD64141D-DC92-4348-B45B-F73FC64F1E52");
const HqGuid IID_IHqMesh = HqGuidConstant("8C7F1CF3-8CE8-4395-9324-A16DD63B4AFE");
const HqGuid IID_IHqEdge = HqGuidConstant("19A44432-E2CF-4BCF-9EA6-D696E7A0F16E");
const HqGuid IID_IHqMeshMap = HqGuidConstant("2AEBA454-2AC4-4F1E-B892-7A16F7601030");
const HqGuid IID_IHqLocator = HqGuidConstant("50DCCB9D-9856-4A33-9BDA-DAF3A71BBD2D");
const HqGuid IID_IHqTriangleGroup = HqGuidConstant("3A0597DF-EA75-4272-8831-6B7A2BA5FEE3");
const HqGuid IID_IHqTriangleSurface = HqGuidConstant("B1D985A7-34D6-4251-94AA-EEFB2C7527F9");
const HqGuid IID_IHqItemCollection = HqGuidConstant("8D37934E-F517-45F1-90F0-8C17F595DC7D");
const HqGuid IID_IHqSceneLoaderTarget = HqGuidConstant("A914B4F9-947C-4334-9D89-64BB8DC26BF6");
const HqGuid IID_IHqLoaderInfo = HqGuidConstant("4CA8BE1A-6ADE-4F93-99F6-1F0EFC8A581E");
// This identifier and the next agree in data3 and in the last six bytes, so a comparison of the
// tail alone would confuse them.
const HqGuid IID_IHqVMapPacketTranslation = HqGuidConstant("BBCB6B90-9586-11D9-A3B8-000A956C2E10");
const HqGuid IID_IHqItemPacketTranslation = HqGuidConstant("029663CC-9571-11D9-B9AD-000A956C2E10");
const HqGuid IID_IHqTexture = HqGuidConstant("6376D941-9437-4CF8-B6EC-AB50791FE60F");
const HqGuid IID_IHqVisitor = HqGuidConstant("C8FCAD70-DDDF-499E-A03B-A08B906D3E53");
const HqGuid IID_IHqObject = HqGuidConstant("222986AB-FA71-4188-BFB3-EEB3D503AE6F");
const HqGuid IID_IHqModule = HqGuidConstant("4DB9C543-B192-4EDD-A65D-DD012FC27416");
const HqGuid IID_IHqTagDescription = HqGuidConstant("5582E0EE-D682-47BC-BF3D-FB14D59948C1");
const HqGuid IID_IHqNeedContext = HqGuidConstant("7D30408C-74AB-4D87-B71C-C6280883863C");
const HqGuid IID_IHqLoader = HqGuidConstant("7711F608-B8FF-48BF-81ED-CEBDE54D34DE");
const HqGuid IID_IHqSaver = HqGuidConstant("75AD8F36-5B69-413B-A77B-5A78D39AEF51");
const HqGuid IID_IHqIdentifierService = HqGuidConstant("B11826F1-A6BC-48B4-909B-5F6D01938327");
const HqGuid IID_IHqThreadService = HqGuidConstant("0A9D5B42-1DA6-42A4-8FC4-01FCCE939AC4");

// This project's own identifiers for four services that the host's interface gives none: the
// plug-in and the stand-in host both take them from here.
const HqGuid IID_IHqSceneService = HqGuidConstant("88E39768-6C4B-4F8C-BDCA-14F2CB444CA1");
// Plug-in and host must be built with the same value, because a lookup matches on the bytes and
// not on the name.
const HqGuid IID_IHqSelectionService = HqGuidConstant("D814659A-AC91-4100-AC12-8CB8A2DAB8B3");
const HqGuid IID_IHqLogService = HqGuidConstant("0F7DF0BE-E641-47CE-9AEE-6D23C66D8FD1");
const HqGuid IID_IHqMessageService = HqGuidConstant("0B610872-6EE8-43F5-AB2B-B1198D9E35CB");

// Repeats the text of IID_IHqThreadService by hand; nothing checks that the two agree, so change
// them together.
const char* const kThreadServiceIdText = "0A9D5B42-1DA6-42A4-8FC4-01FCCE939AC4";

// Rows hold addresses, not copies, so a changed identifier value needs no edit here. A new
// identifier needs its extern declaration, its definition and a row; without the row the code
// still builds, but HqInterfaceName answers null for it.
const HqNamedInterfaceId kHqInterfaceIds[] = {
    {"IHqUnknown", &IID_IHqUnknown},
    {"IHqItem", &IID_IHqItem},
    {"IHqMessage", &IID_IHqMessage},
    {"IHqLog", &IID_IHqLog},
    {"IHqLogEntry", &IID_IHqLogEntry},
    {"IHqMonitor", &IID_IHqMonitor},
    {"IHqItemGraph", &IID_IHqItemGraph},
    {"IHqScene", &IID_IHqScene},
    {"IHqSceneGraph", &IID_IHqSceneGraph},
    {"IHqSceneSubset", &IID_IHqSceneSubset},
    {"IHqChannelGraph", &IID_IHqChannelGraph},
    {"IHqChannelRead", &IID_IHqChannelRead},
    {"IHqChannelWrite", &IID_IHqChannelWrite},
    {"IHqStringTag", &IID_IHqStringTag},
    {"IHqMeshFilter", &IID_IHqMeshFilter},
    {"IHqPoint", &IID_IHqPoint},
    {"IHqPolygon", &IID_IHqPolygon},
    {"IHqMesh", &IID_IHqMesh},
    {"IHqEdge", &IID_IHqEdge},
    {"IHqMeshMap", &IID_IHqMeshMap},
    {"IHqLocator", &IID_IHqLocator},
    {"IHqTriangleGroup", &IID_IHqTriangleGroup},
    {"IHqTriangleSurface", &IID_IHqTriangleSurface},
    {"IHqItemCollection", &IID_IHqItemCollection},
    {"IHqSceneLoaderTarget", &IID_IHqSceneLoaderTarget},
    {"IHqLoaderInfo", &IID_IHqLoaderInfo},
    {"IHqVMapPacketTranslation", &IID_IHqVMapPacketTranslation},
    {"IHqItemPacketTranslation", &IID_IHqItemPacketTranslation},
    {"IHqTexture", &IID_IHqTexture},
    {"IHqVisitor", &IID_IHqVisitor},
    {"IHqObject", &IID_IHqObject},
    {"IHqModule", &IID_IHqModule},
    {"IHqTagDescription", &IID_IHqTagDescription},
    {"IHqNeedContext", &IID_IHqNeedContext},
    {"IHqLoader", &IID_IHqLoader},
    {"IHqSaver", &IID_IHqSaver},
    {"IHqIdentifierService", &IID_IHqIdentifierService},
    {"IHqThreadService", &IID_IHqThreadService},
    {"IHqSceneService", &IID_IHqSceneService},
    {"IHqSelectionService", &IID_IHqSelectionService},
    {"IHqLogService", &IID_IHqLogService},
    {"IHqMessageService", &IID_IHqMessageService},
};

// Computed here because the header declares the array without a bound, which leaves sizeof
// unusable for other files; they need this count to walk the table. It follows the rows by itself.
const int kHqInterfaceIdCount = int(sizeof kHqInterfaceIds / sizeof kHqInterfaceIds[0]);

// Scans from the first row and stops at the first match, so if two rows held equal identifiers the
// earlier name would win. The name is a string literal: it stays valid for as long as the module
// is loaded and must not be freed.
const char* HqInterfaceName(const HqGuid& id) {
    for (const HqNamedInterfaceId& entry : kHqInterfaceIds) {
        // Compares the 16 bytes rather than the addresses, so a copy of an identifier received
        // from the host is found too.
        if (*entry.id == id) {
            return entry.name;
        }
    }
    // Callers must test for null before printing; HqGuidText can still show such an identifier.
    return nullptr;
}

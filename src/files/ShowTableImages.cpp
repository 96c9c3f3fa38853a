#include "files/ShowTableImages.h"

namespace {

enum TKind { SmallInt, String, Boolean, Float, Time, Graphic };

struct TFieldSpec {
    const char* Name;
    TKind Kind;
    qint32 Size;
};

const TFieldSpec MagazineFields[] = {
    {"MagNo", SmallInt, 0}, {"MagNoArch", SmallInt, 0}, {"MagType", String, 30}, {"MagComment", String, 255},
    {"SlideCount", SmallInt, 0}, {"OccupiedCount", SmallInt, 0}, {"LandscapeCount", SmallInt, 0},
    {"PortraitCount", SmallInt, 0}, {"UsedCount", SmallInt, 0}, {"NullRowCut", Boolean, 0},
    {"NullRowDissolve", Float, 0}, {"QuadraticCount", SmallInt, 0}};

const TFieldSpec SlideFields[] = {
    {"MagNo", SmallInt, 0}, {"SlideNo", SmallInt, 0}, {"Occupied", Boolean, 0}, {"SlideFormat", String, 10},
    {"SlideComment", String, 255}, {"PictureFileName", String, 512}, {"PictureAliasName", String, 15},
    {"Picture", Graphic, 0}, {"Used", Boolean, 0}};

const TFieldSpec TimelineFields[] = {
    {"ProgNo", SmallInt, 0}, {"MagNo", SmallInt, 0}, {"SlideNo", SmallInt, 0}, {"SlideNoAbs", SmallInt, 0},
    {"SlideFormat", String, 10}, {"Brightness", SmallInt, 0}, {"MechFunction", String, 50},
    {"LightFunction", String, 30}, {"Cut", Boolean, 0}, {"Dissolve", Float, 0}, {"Pause", Boolean, 0},
    {"Timer", Float, 0}, {"SpecialTimer", SmallInt, 0}, {"Counter", SmallInt, 0}, {"SlideComment", String, 255},
    {"AudioFileName", String, 512}, {"AudioAliasName", String, 15}, {"AudioFunction", String, 20},
    {"AudioDissolve", Float, 0}, {"AudioVolume", SmallInt, 0}, {"AudioStartPos", Time, 0},
    {"AudioStopPos", Time, 0}, {"AudioTrackLength", Time, 0}, {"AudioSyncPoint", Time, 0},
    {"PositionMarker", Boolean, 0}, {"AudioTrackLevel", Float, 0}, {"AudioFileName_1", String, 512},
    {"AudioAliasName_1", String, 15}, {"AudioFunction_1", String, 20}, {"AudioDissolve_1", Float, 0},
    {"AudioVolume_1", SmallInt, 0}, {"AudioStartPos_1", Time, 0}, {"AudioStopPos_1", Time, 0},
    {"AudioTrackLength_1", Time, 0}, {"AudioSyncPoint_1", Time, 0}, {"AudioTrackLevel_1", Float, 0},
    {"AudioLooping", Boolean, 0}, {"AudioLooping_1", Boolean, 0}};

TTblFieldDef MakeField(const TFieldSpec& s, qint32 id)
{
    static const quint8 Advanced[] = {aftSmallint, aftString, aftBoolean, aftDouble, aftTime, aftGraphic};
    TTblFieldDef f;
    f.Name = QString::fromLatin1(s.Name);
    f.ObjectId = id;
    f.AdvancedType = Advanced[s.Kind];
    f.BaseType = BaseTypeOf(f.AdvancedType);
    f.Size = s.Size;
    f.DefaultValue.DataType = f.BaseType; // no default: a null value record
    return f;
}

} // namespace

QString ShowTableSaveName(TShowTableKind kind)
{
    switch (kind) {
    case TShowTableKind::Magazine: return QStringLiteral("TableMagazineSave_V08");
    case TShowTableKind::Slide: return QStringLiteral("TableSlideSave_V08");
    default: return QStringLiteral("TableTimelineSave_V08");
    }
}

qint32 ShowTableAllocationStep(TShowTableKind kind)
{
    return kind == TShowTableKind::Magazine ? 10 : 100;
}

TTableImage NewShowTableImage(TShowTableKind kind, qint32 firstObjectId)
{
    TTableImage image;
    image.TableName = ShowTableSaveName(kind);
    const TFieldSpec* begin;
    const TFieldSpec* end;
    TTblIndexDef index;
    switch (kind) {
    case TShowTableKind::Magazine:
        begin = std::begin(MagazineFields), end = std::end(MagazineFields);
        index.Name = QStringLiteral("TableMagazineIndex");
        index.Columns = {{QStringLiteral("MagNo")}};
        break;
    case TShowTableKind::Slide:
        begin = std::begin(SlideFields), end = std::end(SlideFields);
        index.Name = QStringLiteral("TableSlideIndex");
        index.Columns = {{QStringLiteral("MagNo")}, {QStringLiteral("SlideNo")}};
        break;
    default:
        begin = std::begin(TimelineFields), end = std::end(TimelineFields);
        index.Name = QStringLiteral("TableTimelineIndex");
        index.Columns = {{QStringLiteral("ProgNo")}};
        break;
    }
    qint32 id = firstObjectId;
    for (const TFieldSpec* s = begin; s != end; ++s)
        image.Fields.push_back(MakeField(*s, id++));
    index.ObjectId = id;
    image.Indexes.push_back(index);
    image.ObjectIdCounter = id;
    return image;
}

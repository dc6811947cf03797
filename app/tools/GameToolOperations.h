// The game tools' commands without the window: the physics-shape and non-car files, the quick
// mapping of a track, and the track map once its options are chosen. The main frame's game tools
// (app/dialogs/GameTools.h) run the dialogs and hand what was chosen to these; the file work on
// engine objects and records is in app/gamedata (NonCarFiles.h, TrackMap.h).
//
// Each command asks for its files through the file dialog facade and tells the user through the
// message box facade (platform::Ui()). A refusal or failure is told and stops the command; what it
// had already written stays.
#pragma once

class CTrellikDoc;
class CWorldObject;
struct MapOptions;
struct MaterialAsker;

// [SECTION] Physics-shape and non-car files

// Chosen 3D Studio ASCII files, each written as a physics-shape file beside it ("Done" at the
// end). A scene that does not load ("Error loading ASCII bounding data file!") or a file that
// cannot be written stops the whole run, without "Done". Cancel: nothing.
void ConvertAscToPhysicsShape(CTrellikDoc& document);
// A chosen accessory's data file, whose name carries its number after an "&": its bounding shape
// ("_box.ASC") written as the non-car file, its actor named with the number, its file set saved
// again ("Done" at the end). The non-car file and the set replace the old files together or not
// at all. A name without the number, a missing or unreadable bounding shape, or a set that does
// not load whole is refused before anything is written. Cancel: nothing.
void MungeAccessory(CTrellikDoc& document);
// The selected object's model written as a non-car file whose number begins the chosen file name
// ("Invalid non-car number!" without one). Without a selected object (the document says so) or
// without a model ("Selected object does not contain a model!") nothing is asked.
void SaveNonCarTextFile(CTrellikDoc& document);

// [SECTION] Track maps

// The selected object's actor given the mapping material (MappingMaterial: the current one, else
// asked for through asker) and its model the quick plane map (QuickMapObject). An object without a
// model or vertices is refused ("Object contains no model!"); Cancel changes nothing.
void QuickMapTrack(CTrellikDoc& document, const MaterialAsker& asker);
// Draws the track from above with the options and saves the image (GenerateTrackMapImage), then
// shows the map transform ("Info...") or, in a plain box, why no map was saved. The track is back
// in its place before any box shows.
void SaveTrackMap(CWorldObject& track, const MapOptions& options);

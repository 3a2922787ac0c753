// The small pictures of the editing buttons and menu entries (16 x 16, drawn here): Save,
// Cancel, New, Delete on the Edit page, New/Open/Close Detail File in the File menu, and OK,
// Cancel, New in the detail-file dialog.
#pragma once

#include <QIcon>

enum class EditPicture { Save, Cancel, New, Delete, NewFile, OpenFile, CloseFile, Ok, Undo, Redo };

QIcon EditIcon(EditPicture picture);

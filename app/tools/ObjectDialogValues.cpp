// The object family's dialog values (see the header).
#include "app/tools/ObjectDialogValues.h"

#include "app/tools/ModelSelection.h"

// The order is the data-type index: AddNewObject reads 1 as the car record and 2 as the track
// record, and gives every other entry no record.
const char* const kNewObjectDataTypes[kNewObjectDataTypeCount] = {
    "No Data",        "Vrakk2 Car",        "Vrakk2 Track",
    "Vrakk2 Non-car", "Fendrel Character", "Fendrel Environment",
};

const int kSaveTypeControls[kSaveTypeCount] = {1027, 1028, 1029, 1030, 1031};

void TakeChosenModel(NewObjectValues* values, ts_model* model)
{
    if (values == nullptr || model == nullptr)
        return;
    values->chosenModel = model;
    values->modelName = ModelListText(model);
}

bool CheckNewObjectValues(const NewObjectValues& values, std::string* message)
{
    // Only the identifier is checked; the message is written only when the check fails and a place
    // for it is given.
    if (!values.identifier.empty())
        return true;
    if (message != nullptr)
        *message = kNoIdentifierMessage;
    return false;
}

void TickObjectSaveModels(ObjectSaveValues* values, int ticked)
{
    values->models = ticked ? 1 : 0;
    // Unticking one box leaves the other as it was; only ticking clears it.
    if (ticked)
        values->singleModel = 0;
}

void TickObjectSaveSingleModel(ObjectSaveValues* values, int ticked)
{
    values->singleModel = ticked ? 1 : 0;
    if (ticked)
        values->models = 0;
}

bool CheckObjectSaveValues(const ObjectSaveValues& values, std::string* message)
{
    if (!values.useBaseName || !values.baseName.empty())
        return true;
    if (message != nullptr)
        *message = kNoBaseNameMessage;
    return false;
}

int SaveTypeOfControl(int control)
{
    // A control not in the list falls back to 0, the same as the first button.
    for (int i = 0; i < kSaveTypeCount; ++i)
        if (kSaveTypeControls[i] == control)
            return i;
    return 0;
}

int DetachChoiceOfControl(int control)
{
    return control == kDetachChildControl ? 1 : 0;
}

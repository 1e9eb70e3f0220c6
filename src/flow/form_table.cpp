/*
 * Builds the three-question entry form with its screen positions, limits and initial values, ready
 * to be run.
 */
#include "flow/form_table.h"

namespace morvantic {

namespace {
FormField makeField(const char* label, std::int16_t row, const char* helpText,
                    std::int16_t maxLength, const char* initialValue) {
  FormField field;
  field.label = label;
  field.labelRow = row;
  field.labelColumn = 3;
  field.helpText = helpText;
  field.maxLength = maxLength;
  field.inputRow = row;
  // The input starts right after the label: the first label has 25 characters, so its input begins
  // in column 28.
  field.inputColumn = static_cast<std::int16_t>(field.labelColumn + field.label.size());
  field.value = initialValue;
  return field;
}
}  // namespace

EntryForm makeEntryForm() {
  EntryForm form(3, 60);
  // Drawing, editing and storing all loop up to this count, so it must match the field table and
  // the grid's rows.
  form.fieldCount = 3;
  form.statusRow = 22;
  form.helpRow = 20;
  form.allowedChars = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789. -&:\\";
  // The answers are later fetched by number, so the order of these entries matters.
  form.fields = {
      makeField("File Listing to Analyze: ", 5,
                " Please enter the full path/filename of the file listing to be analyzed.", 45, ""),
      makeField("Name of Report File to Create: ", 6,
                " Please enter name for report output file, or enter LPT1 to send to printer.", 45,
                ""),
      makeField("Exclude GIF Files From Analysis? (y/N): ", 7,
                " Should GIF files be excluded from statistics?", 1, "N"),
  };
  return form;
}

}  // namespace morvantic

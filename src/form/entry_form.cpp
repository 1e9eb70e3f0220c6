/*
 * Runs the form's four stages in order: load cells, draw, edit, then clear its lines.
 */
#include "form/entry_form.h"

#include "form/edit_loop.h"
#include "form/form_cells.h"
#include "form/form_drawing.h"

namespace morvantic {

void EntryForm::run(Console& console) {
  loadCells(*this);
  drawForm(*this, console);
  editLoop(*this, console);
  closeForm(*this, console);
}

}  // namespace morvantic

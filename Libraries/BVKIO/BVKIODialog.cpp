// The OK handler shared by the library's dialogs.
#include "StdAfx.h"

#include "BVKIODialog.h"

void CBVKIODialog::OnOK() {
  UpdateData(TRUE); // its result is not consulted: CDialog::OnOK exchanges again
  CDialog::OnOK();
}

#pragma once
// The one deletion of a crop type, from whichever window a person presses
// delete in: its varieties and phases live only through it, and plots,
// treatments and works name it.
namespace plat {
class DbQuery;
}

// The current row of tipi (a list of the account's TIPO_COLTURA rows): refused
// with the in-use message while plots, treatments or works name it; otherwise,
// after one question, it goes with its phases, varieties, documents, their
// alerts and its pictures in one transaction, unless another user changed or
// deleted it since tipi read it, or changed, deleted or added one of its
// varieties or phases since the lists showed them (told, and kept). tipi is
// not read again.
// True when it went.
bool DeleteCropType(plat::DbQuery& tipi);

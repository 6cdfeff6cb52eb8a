#include "details/InvoiceNumberFormatterViewController.h"

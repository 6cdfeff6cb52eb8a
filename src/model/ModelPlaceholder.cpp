// placeholder until the first model class lands
